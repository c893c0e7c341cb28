// The tonearm of our skin: a 256 × 256 texture with a silver J-shaped arm, its headshell and
// cartridge, the pivot cap and the counterweight, transparent (pure red) everywhere else. The
// player turns it about the pivot; the stylus sits where skin_layout.h puts the needle.
//
// Operations: paintTonearm; needleTexel for the preview that checks the geometry.
#pragma once

#include "common/picture.h"

struct Texel {
  double u, v;
};

Texel needleTexel();
Picture paintTonearm();


// The small sprites of our skin: the volume fader's knob (28 × 18) and the four arrows of the icon
// strip (20 × 45, each in its off and on state). Outside their shapes they are pure red, the
// transparent key; their edges blend into the background they are drawn over.
//
// Operations: paintKnob, paintArrow.
#pragma once

#include "common/picture.h"

enum class ArrowSide { Left, Right };

Picture paintKnob();
Picture paintArrow(ArrowSide side, bool on);


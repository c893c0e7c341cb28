// A package picture from a PNG of any size: the 256 x 256 label the player draws.
//
//   std::string how;
//   PngImage label = fitLabel(image, how);   // how: "used as it is", "scaled from 512 x 512 ...", ...
//
// A square picture is scaled to 256 x 256. Any other is first cropped to the largest square about
// its centre (the label is round, so the middle is what shows), then scaled. Shrinking averages the
// area each label pixel covers; enlarging interpolates bilinearly. Both work on alpha-weighted colour,
// so the colour of transparent pixels never bleeds into the visible ones.
#pragma once

#include <string>

#include "png_io.h"

PngImage fitLabel(const PngImage& image, std::string& how);

// Record labels for the demo disk's packages: a 256 × 256 picture of a black record with a paper
// label in the middle that carries the package's name and a subtitle. Outside the disc and in the
// spindle hole the picture is pure red, the transparent key, so the turntable shows through.
//
// The player draws its groove rings between radius 50 and 125 about the picture's centre; the
// label stays inside radius 47, so the rings never cross the print.
//
// Operations: paintLabel.
#pragma once

#include <string>

#include "common/color.h"
#include "common/picture.h"

struct LabelDesign {
  std::string name;       // printed large, above the spindle hole
  std::string subtitle;   // printed smaller, below it
  Color paper;            // the label's colour
  Color ink;              // the print's colour
  std::string fontPath;   // regular weight, for the subtitle and the small print
  std::string boldFontPath;
};

// Throws std::runtime_error when a font cannot be used or the name cannot be fitted.
Picture paintLabel(const LabelDesign& design);


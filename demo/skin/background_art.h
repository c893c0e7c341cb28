// The window background of our skin: a graphite turntable deck seen from above, with the icon strip
// along the top, the platter under the record, the tonearm's base, the volume slider's track and the
// name plate. 400 × 300, no transparent pixel.
//
// Operations: backgroundColorAt (the deck without its printed text, for sprites that blend their
// edges into it), paintBackground (the whole picture, text included).
#pragma once

#include <string>

#include "common/color.h"
#include "common/picture.h"

Color backgroundColorAt(double x, double y);
Picture paintBackground(const std::string& fontPath, const std::string& boldFontPath);


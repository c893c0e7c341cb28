// Text for the demo's art: a line of UTF-8 text set in a TrueType font through FreeType, as a
// coverage mask that is then laid over a picture in one colour.
//
//   TextMask name = renderText(fontPath, "Tracker Classics", 18.0);
//   drawText(picture, name, 128.0, 100.0, ink);   // centred on (128, 100)
//
// Operations: renderText (throws std::runtime_error when the font cannot be used), measure with the
// mask's width and height, drawText and drawTextAt to lay it over a picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/color.h"
#include "common/picture.h"

struct TextMask {
  int width = 0;                  // ink bounds, in pixels
  int height = 0;
  std::vector<uint8_t> coverage;  // width × height, 0..255
};

// tracking adds that many pixels between letters, for spaced-out capitals.
TextMask renderText(const std::string& fontPath, const std::string& text, double pixelSize,
                    double tracking = 0.0);

// Blends the colour over the picture by the mask's coverage, the mask's ink box centred on
// (centreX, centreY); opacity scales the whole mask.
void drawText(Picture& picture, const TextMask& mask, double centreX, double centreY, Color ink,
              double opacity = 1.0);

// The same with the ink box's top-left corner at a whole pixel.
void drawTextAt(Picture& picture, const TextMask& mask, int left, int top, Color ink,
                double opacity = 1.0);


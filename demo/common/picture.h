// Pictures for the demo's art generators: 0x00RRGGBB pixels, rows top-down, as the player stores
// them, drawn by sampling a shape function several times per pixel and saved as PNG.
//
//   Picture p = makePicture(400, 300);
//   paintOpaque(p, 4, [](double x, double y) { return someColourAt(x, y); });
//   writePng(p, "background.png");
//
// Operations, in the order a generator meets them:
//   makePicture      a picture of one colour
//   paintOpaque      every pixel the average of n × n samples of a colour function
//   paintSprite      the same for a shape with an outside: edges blended against a known backdrop,
//                    pixels mostly outside become the transparent key
//   pixelAt, colorAt read back a pixel (as packed value or as colour)
//   writePng, readPng  8-bit PNG files (tools/png), the key as alpha 0 (RGBA only when a pixel
//                    is the key); both throw std::runtime_error on failure
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/color.h"

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // width × height, 0x00RRGGBB
};

// What a sprite's shape function says about one sample point.
struct ShapeSample {
  bool inside = false;
  Color color;
};

using ColorFunction = std::function<Color(double x, double y)>;
using ShapeFunction = std::function<ShapeSample(double x, double y)>;

Picture makePicture(int width, int height, uint32_t fill = 0);

// Samples are taken at (column + (i + 0.5) / n, row + (j + 0.5) / n): pixel (c, r) covers the unit
// square from (c, r) to (c + 1, r + 1).
void paintOpaque(Picture& picture, int samplesPerAxis, const ColorFunction& colorAt);

// A pixel whose covered share is below minimumCoverage becomes the transparent key; the others get
// the mean of their inside samples blended with backdrop(x, y) by the uncovered share, so the
// edge looks smooth over what the sprite will be drawn on.
void paintSprite(Picture& picture, int samplesPerAxis, const ShapeFunction& shape,
                 const ColorFunction& backdrop, double minimumCoverage);

uint32_t pixelAt(const Picture& picture, int x, int y);
Color colorAt(const Picture& picture, int x, int y);
void setPixel(Picture& picture, int x, int y, uint32_t value);

void writePng(const Picture& picture, const std::string& path);
Picture readPng(const std::string& path);


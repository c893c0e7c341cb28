// Between PNG pictures (8-bit RGBA) and the player's pixels (0x00RRGGBB), where pure red 0x00FF0000
// is the transparent colour of sprites and package pictures.
//
//   int nudged = 0;
//   std::vector<std::uint32_t> pixels = pixelsFromImage(image, PixelKey::Keyed, nudged);
//   PngImage back = imageFromPixels(pixels.data(), 256, 256, PixelKey::Keyed);
//
// Keyed: alpha below 128 becomes pure red; an opaque pixel that is exactly pure red becomes 0x00FE0000
// (counted in `nudged`) so that it stays visible. Going back, pure red becomes alpha 0 (its colour
// kept red) and everything else alpha 255. Opaque: alpha is ignored both ways.
#pragma once

#include <cstdint>
#include <vector>

#include "png_io.h"

enum class PixelKey { Opaque, Keyed };

constexpr std::uint32_t nudgedRed = 0x00FE0000u;
constexpr std::uint8_t alphaThreshold = 128;

std::vector<std::uint32_t> pixelsFromImage(const PngImage& image, PixelKey key, int& nudged);
PngImage imageFromPixels(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, PixelKey key);

/*
 * Builds a table of which texel each icon pixel shows by drawing an index picture once into a
 * scratch frame and reading back the box around its centre. The table is filled on first use and
 * shared by later calls; iconCopyIsExact tests whether a sprite's placement matches it.
 */
#include "render/icon_texels.h"

#include <cmath>
#include <memory>

#include "render/frame_buffer.h"
#include "render/rotated_quad.h"

namespace {

// Drawn far from every edge of a scratch frame; any such centre gives the same map.
constexpr int mapCentreX = 200;
constexpr int mapCentreY = 150;
constexpr std::uint32_t untouched = 0xFFFFFFFFu;  // no texel index (at most 65535) and not the key

std::int32_t texelMap[iconPixels * iconPixels];

// Infinity equals its own trunc, so isfinite is what rejects it.
bool wholePixel(float value) { return std::isfinite(value) && std::trunc(value) == value; }

}  // namespace

const std::int32_t* iconTexelMap() {
  static const bool made = [] {
    auto indices = std::make_unique<std::uint32_t[]>(256 * 256);
    for (std::uint32_t i = 0; i < 256 * 256; ++i) indices[i] = i;
    auto scratch = std::make_unique<FrameBuffer>();
    for (std::uint32_t& pixel : scratch->pixels) pixel = untouched;
    drawRotatedQuad(frameTarget(scratch->pixels), indices.get(), mapCentreX, mapCentreY, iconRadius, 0.0f, 0.0f, 0.0f,
                    transparentColor);
    const int half = iconPixels / 2;
    for (int row = 0; row < iconPixels; ++row)
      for (int column = 0; column < iconPixels; ++column) {
        // Row 0, column 0 reads frame pixel (178, 128), from 200 - 22 and 150 - 22.
        const std::uint32_t pixel = scratch->pixels[(mapCentreY - half + row) * frameWidth + mapCentreX - half + column];
        texelMap[row * iconPixels + column] = pixel == untouched ? -1 : static_cast<std::int32_t>(pixel);
      }
    return true;
  }();
  (void)made;
  return texelMap;
}

bool iconCopyIsExact(const Sprite& sprite) {
  const float half = iconRadius;
  // With half at 22, x may run from 22 to 378 and y from 22 to 278, both ends included.
  return sprite.mode == Rotated && sprite.radius == iconRadius && sprite.angle == 0.0f && sprite.pivotX == 0.0f &&
         sprite.pivotY == 0.0f && wholePixel(sprite.x) && wholePixel(sprite.y) && sprite.x - half >= 0.0f &&
         sprite.x + half <= static_cast<float>(frameWidth) && sprite.y - half >= 0.0f &&
         sprite.y + half <= static_cast<float>(frameHeight);
}

/*
 * Converts between RGBA bytes, four to a pixel, and packed 0x00RRGGBB words, in the same pixel
 * order both ways. With Keyed, transparency travels as one reserved colour, so partial alpha does
 * not survive a round trip and a nudged red comes back as 0xFE0000.
 */
#include "picture_pixels.h"

#include "render/sprite.h"

std::vector<std::uint32_t> pixelsFromImage(const PngImage& image, PixelKey key, int& nudged) {
  const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  std::vector<std::uint32_t> pixels(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = image.rgba.data() + i * 4;
    // Bytes 0x12, 0x34, 0x56 pack to 0x00123456.
    std::uint32_t pixel = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    if (key == PixelKey::Keyed) {
      // Alpha is tested first, so a see-through red pixel is not counted as nudged.
      if (p[3] < alphaThreshold) {
        pixel = transparentColor;
      } else if (pixel == transparentColor) {
        pixel = nudgedRed;
        // Adds to the caller's count, which is not reset here.
        ++nudged;
      }
    }
    pixels[i] = pixel;
  }
  return pixels;
}

PngImage imageFromPixels(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, PixelKey key) {
  PngImage image;
  image.width = width;
  image.height = height;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  image.rgba.resize(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t pixel = pixels[i];
    std::uint8_t* p = image.rgba.data() + i * 4;
    p[0] = static_cast<std::uint8_t>(pixel >> 16);
    p[1] = static_cast<std::uint8_t>(pixel >> 8);
    p[2] = static_cast<std::uint8_t>(pixel);
    p[3] = key == PixelKey::Keyed && pixel == transparentColor ? 0 : 255;
  }
  return image;
}

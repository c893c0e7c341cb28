/*
 * Turns 32-bit frame pixels into PNG files, with dumpFramePng choosing the path and writePng
 * converting and writing.
 */
#include "support/png_dump.h"

#include <filesystem>

#include "png_io.h"

bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitch) {
  PngImage image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::uint8_t* out = image.rgba.data();
  for (int y = 0; y < height; ++y) {
    // The pitch counts pixels, not bytes: with a pitch of 400, row 2 starts at pixel 800.
    const std::uint32_t* source = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x, out += 4) {
      // 0x00FF8040 becomes the bytes 255, 128, 64.
      out[0] = static_cast<std::uint8_t>(source[x] >> 16);
      out[1] = static_cast<std::uint8_t>(source[x] >> 8);
      out[2] = static_cast<std::uint8_t>(source[x]);
      out[3] = 255;
    }
  }
  std::string error;
  return pngWrite(path, image, PngChannels::Rgb, error);
}

std::string dumpFramePng(const std::string& name, const std::uint32_t* pixels, int width, int height,
                         int pitch) {
  std::error_code error;
  // With an error code this does not throw on a file system error; a folder that could not be made
  // shows up as a failed write and an empty path.
  std::filesystem::create_directories(ZUNK_TEST_ARTIFACTS, error);
  const std::string path = std::string(ZUNK_TEST_ARTIFACTS) + "/" + name + ".png";
  return writePng(path, pixels, width, height, pitch) ? path : std::string();
}

// PNG files as plain 8-bit RGBA pictures, through libpng.
//
//   PngImage image;
//   std::string error;
//   if (!pngRead("label.png", image, error)) ...      // any PNG: palette, grey, 16-bit all expanded
//   ... image.rgba[(y * image.width + x) * 4 + 0..3] is red, green, blue, alpha ...
//   if (!pngWrite("out.png", image, PngChannels::Rgb, error)) ...   // or PngChannels::Rgba
//
// Reading keeps the stored values: no gamma or colour-space conversion, 16-bit samples scaled to 8
// bits, a tRNS chunk becomes alpha, a picture without alpha reads as alpha 255. Only regular files are
// read (a FIFO is refused at once). Writing goes through a temporary file of its own, fsync and a
// rename, so a failed write leaves nothing under the name. Errors come back
// as a short phrase without the file name ("not a PNG file", "cannot open: No such file or directory"),
// for the caller to put after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width x height x 4 bytes, rows top-down
};

enum class PngChannels { Rgb, Rgba };

// Pictures larger than this on either side, or of more pixels than this in all, are refused from
// their header, before anything is decoded or allocated: a few hundred bytes of PNG can claim a
// picture of gigabytes. 4096 x 4096 is 64 MB of RGBA, far beyond a label or a skin.
constexpr std::int32_t pngMaxSide = 8192;
constexpr std::int64_t pngMaxPixels = 4096 * 4096;

bool pngDecode(const std::uint8_t* bytes, std::size_t size, PngImage& image, std::string& error);
bool pngRead(const std::string& path, PngImage& image, std::string& error);

// The PNG file's bytes; Rgb drops the alpha channel.
std::vector<std::uint8_t> pngEncode(const PngImage& image, PngChannels channels);
// With `replace` off, a file that exists under the name by the time the picture is written stays.
bool pngWrite(const std::string& path, const PngImage& image, PngChannels channels, std::string& error,
              bool replace = true);

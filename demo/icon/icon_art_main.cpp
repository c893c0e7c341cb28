// zunk_icon_art: draws the player's icon, a record seen from above (black vinyl with grooves and a
// sheen, the demo's amber label, the spindle hole), at every size the desktop asks for, and the
// pixels the player sets as its window icon.
//
//   zunk_icon_art OUTDIR SOURCE.cpp
//
// OUTDIR gets zunk-N.png for N in 16 22 24 32 48 64 128 256 (RGBA, smooth edges in alpha) and
// zunk.ico, Windows' icon file holding the 16, 24, 32, 48 and 256 pixel ones; SOURCE.cpp defines playerIcon and playerIconSize (app/player_icon.h) for the 128-pixel one.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/color.h"
#include "common/shapes.h"
#include "png_io.h"

namespace {

struct Sample {
  bool inside = false;
  Color color;
};

const Color vinyl = colorFromHex(0x141416);
const Color label = colorFromHex(0xf2b544);
const Color labelInk = colorFromHex(0x2a1705);

// The record on a unit square: centre (0.5, 0.5), (0, 0) top-left.
Sample recordAt(double x, double y) {
  const double dx = x - 0.5, dy = y - 0.5;
  const double r = std::hypot(dx, dy);
  if (r > 0.48 || r < 0.022) return {};
  if (r < 0.2) {
    // The label, with a thin printed ring near its edge.
    const double ring = std::abs(r - 0.17) < 0.008 ? 1.0 : 0.0;
    return {true, mix(label, labelInk, 0.55 * ring)};
  }
  // Grooves: fine rings of slightly lighter vinyl, a lead-out band between tracks, and the sheen of
  // a light above the top left, brightest along the diagonal.
  const double groove = 0.5 + 0.5 * std::sin(r * 260.0);
  const bool gap = std::abs(r - 0.31) < 0.006 || std::abs(r - 0.40) < 0.006;
  Color c = mix(vinyl, colorFromHex(0x2c2c31), gap ? 0.0 : 0.35 * groove);
  const double angle = std::atan2(dy, dx);
  const double sheen = std::pow(std::abs(std::cos(angle + pi / 4)), 12.0);
  c = mix(c, colorFromHex(0x8a8c96), 0.45 * sheen * smoothStep(0.2, 0.3, r));
  // A rim that catches the light.
  if (r > 0.47) c = mix(c, colorFromHex(0x3a3a40), 0.7);
  return {true, c};
}

// n x n samples a pixel: alpha is the covered share, the colour the mean of the covered samples.
std::vector<std::uint32_t> paintIcon(int size) {
  constexpr int n = 6;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      Color sum;
      int covered = 0;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const Sample s = recordAt((column + (i + 0.5) / n) / size, (row + (j + 0.5) / n) / size);
          if (!s.inside) continue;
          sum = add(sum, s.color);
          ++covered;
        }
      std::uint32_t pixel = 0;
      if (covered > 0) {
        const std::uint32_t rgb = packVisible(scale(sum, 1.0 / covered)) & 0x00FFFFFF;
        const std::uint32_t alpha = static_cast<std::uint32_t>(255.0 * covered / (n * n) + 0.5);
        pixel = alpha << 24 | rgb;
      }
      pixels[static_cast<std::size_t>(row) * size + column] = pixel;
    }
  return pixels;
}

bool writeIconPng(const std::vector<std::uint32_t>& pixels, int size, const std::string& path) {
  PngImage image;
  image.width = image.height = size;
  image.rgba.resize(pixels.size() * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    image.rgba[i * 4 + 0] = static_cast<std::uint8_t>(pixels[i] >> 16);
    image.rgba[i * 4 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
    image.rgba[i * 4 + 2] = static_cast<std::uint8_t>(pixels[i]);
    image.rgba[i * 4 + 3] = static_cast<std::uint8_t>(pixels[i] >> 24);
  }
  std::string error;
  if (pngWrite(path, image, PngChannels::Rgba, error)) return true;
  std::fprintf(stderr, "zunk_icon_art: %s: %s\n", path.c_str(), error.c_str());
  return false;
}

bool writeIconSource(const std::vector<std::uint32_t>& pixels, int size, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "zunk_icon_art: %s: cannot be written\n", path.c_str());
    return false;
  }
  std::fprintf(out, "// Made by zunk_icon_art from demo/icon: the player's window icon.\n"
                    "#include \"app/player_icon.h\"\n\n"
                    "const std::int32_t playerIconSize = %d;\n"
                    "const std::uint32_t playerIcon[%d * %d] = {\n",
               size, size, size);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    std::fprintf(out, "0x%08x,%s", static_cast<unsigned>(pixels[i]), i % 8 == 7 ? "\n" : "");
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0;
}

// An icon file whose pictures are PNG files as they are, which Windows reads since Vista: a
// header, one 16-byte entry per picture, then the pictures.
bool writeIconFile(const std::string& dir, const std::vector<int>& sizes) {
  std::vector<std::vector<std::uint8_t>> pictures;
  for (const int size : sizes) {
    const std::string path = dir + "/zunk-" + std::to_string(size) + ".png";
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) bytes.insert(bytes.end(), block, block + got);
    std::fclose(in);
    pictures.push_back(std::move(bytes));
  }
  std::vector<std::uint8_t> file;
  auto put16 = [&](unsigned v) { file.push_back(v & 0xff); file.push_back(v >> 8 & 0xff); };
  auto put32 = [&](std::size_t v) { put16(v & 0xffff); put16(v >> 16 & 0xffff); };
  put16(0);
  put16(1);  // an icon, not a cursor
  put16(static_cast<unsigned>(sizes.size()));
  std::size_t offset = 6 + 16 * sizes.size();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    file.push_back(sizes[i] >= 256 ? 0 : static_cast<std::uint8_t>(sizes[i]));  // 0 is 256
    file.push_back(sizes[i] >= 256 ? 0 : static_cast<std::uint8_t>(sizes[i]));
    file.push_back(0);  // no palette
    file.push_back(0);
    put16(1);   // planes
    put16(32);  // bits per pixel
    put32(pictures[i].size());
    put32(offset);
    offset += pictures[i].size();
  }
  for (const auto& picture : pictures) file.insert(file.end(), picture.begin(), picture.end());
  const std::string path = dir + "/zunk.ico";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
    if (out) std::fclose(out);
    std::fprintf(stderr, "zunk_icon_art: %s: cannot be written\n", path.c_str());
    return false;
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zunk_icon_art OUTDIR SOURCE.cpp\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
    if (!writeIconPng(paintIcon(size), size, dir + "/zunk-" + std::to_string(size) + ".png")) return 1;
  if (!writeIconFile(dir, {16, 24, 32, 48, 256})) return 1;
  constexpr int windowIconSize = 128;
  return writeIconSource(paintIcon(windowIconSize), windowIconSize, argv[2]) ? 0 : 1;
}

// znk template: a label template PNG that shows where the player draws on a package's picture.
//
// The picture is the whole face of the record, 256 x 256 about the centre (127.5, 127.5): the player
// turns all of it and draws one groove ring between each two songs into it, at radius i x 75 / n + 50
// for a package of n songs, the same single-precision arithmetic as its reader. The template paints
// the disc, shades the groove band from 50 to 125, draws the rings of --songs N in the player's own
// shading, and marks the spindle at the centre. Outside the disc it is transparent.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "commands.h"
#include "data/package_writer.h"
#include "options.h"
#include "png_io.h"
#include "platform/path_text.h"

namespace {

constexpr int side = 256;
constexpr double centre = 127.5;
constexpr double discRadius = 128.0, bandInner = 50.0, bandOuter = 125.0, spindleRadius = 4.0;

struct Rgba {
  std::uint8_t r, g, b, a;
};

void put(PngImage& image, int x, int y, Rgba c) {
  std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)) * 4;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

PngImage drawTemplate(int songs) {
  PngImage image;
  image.width = image.height = side;
  image.rgba.assign(static_cast<std::size_t>(side) * side * 4, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double r = std::hypot(x - centre, y - centre);
      if (r >= discRadius) continue;  // transparent: the deck shows through
      Rgba c{0x18, 0x18, 0x1C, 255};                        // vinyl
      if (r < bandInner) c = {0xE8, 0xE2, 0xD0, 255};       // the paper label's place
      if (r >= bandInner && r <= bandOuter) c = {0x26, 0x26, 0x2C, 255};  // where the grooves go
      if (std::abs(r - bandInner) < 0.5 || std::abs(r - bandOuter) < 0.5) c = {0x40, 0x80, 0xE0, 255};
      if (r <= spindleRadius) c = {0xC0, 0x20, 0x20, 255};  // the spindle
      if ((x == 127 || x == 128 || y == 127 || y == 128) && r <= spindleRadius + 4 && r > spindleRadius)
        c = {0xC0, 0x20, 0x20, 255};
      put(image, x, y, c);
    }
  // The rings exactly as the player draws them (its groove drawing, on a picture of `songs` songs).
  const float step = 75.0f / static_cast<float>(songs);
  for (int i = 1; i < songs; ++i) {
    const float radius = static_cast<float>(i) * step + 50.0f;
    for (float a = 0.0f; a < 6.2831855f; a += 0.001f) {
      const int x = static_cast<int>(std::sin(a) * radius + 127.5f);
      const int y = static_cast<int>(std::cos(a) * radius + 127.5f);
      const auto v = static_cast<std::uint8_t>(std::sin(a) * 32.0f + 32.0f);
      put(image, x, y, {v, v, v, 255});
    }
  }
  return image;
}

}  // namespace

int templateCommand(const Arguments& arguments) {
  bool force = false;
  long long songs = 4;
  Arguments operands;
  const int parsed = parseOptions("template", arguments, {{"force", 'f', false}, {"songs", 'n', true}},
                                  [&](int key, const char* value) {
                                    if (key == 'f') return force = true;
                                    if (parseNumber(value, 1, packageMaxSongs, songs)) return true;
                                    fail("template: --songs needs a number from 1 to " + std::to_string(packageMaxSongs));
                                    return false;
                                  },
                                  operands);
  if (parsed >= 0) return parsed;
  if (operands.size() != 1) return fail("template: name the PNG file to write");
  const std::string& output = operands[0];
  std::error_code code;
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(pathFromText(output), code)))
    return fail(output + ": exists already (--force overwrites it)");
  if (!writeFileAtomically(output, pngEncode(drawTemplate(static_cast<int>(songs)), PngChannels::Rgba)))
    return fail(output + ": cannot write: " + std::strerror(errno));
  say("%s: 256 x 256 label template: disc to radius 128, grooves' band 50 to 125 with the rings of %lld song%s, "
      "spindle at the centre\n",
      output.c_str(), songs, songs == 1 ? "" : "s");
  return 0;
}

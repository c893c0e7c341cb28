// znk skin build / extract: the skin file "system.dat" to and from one PNG file per picture.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "data/package_writer.h"
#include "data/skin.h"
#include "file_io.h"
#include "picture_pixels.h"
#include "png_io.h"
#include "skin_build.h"

namespace {

// Where one picture lies in the skin file: offset counts bytes, and width x height pixels of four
// bytes follow it without a header. The background takes 400 x 300 x 4 = 480000 bytes. Building
// and extracting walk the same table, so a change to an entry changes both.
struct SkinPicture {
  const char* fileName;
  std::int32_t offset;
  std::int32_t width, height;
  PixelKey key;
};

// In file order; the background alone has no transparent colour.
const SkinPicture skinPictures[] = {
    {"background.png", 0, 400, 300, PixelKey::Opaque},
    {"tonearm.png", skinArmOffset, 256, 256, PixelKey::Keyed},
    {"knob.png", skinKnobOffset, 28, 18, PixelKey::Keyed},
    {"right-arrow-off.png", skinRightArrowOffOffset, 20, 45, PixelKey::Keyed},
    {"right-arrow-on.png", skinRightArrowOnOffset, 20, 45, PixelKey::Keyed},
    {"left-arrow-off.png", skinLeftArrowOffOffset, 20, 45, PixelKey::Keyed},
    {"left-arrow-on.png", skinLeftArrowOnOffset, 20, 45, PixelKey::Keyed},
};

// Lowest byte first, whatever the machine's own order: 0x00FE0000 is stored as 00 00 FE 00. The
// vector must already reach at + 3, since nothing is appended.
void putPixel(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t pixel) {
  for (int b = 0; b < 4; ++b) out[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(pixel >> (8 * b));
}

// The reverse of putPixel: 00 00 FF 00 gives 0x00FF0000, the transparent red. Each byte is widened
// before its shift, so that a high bit moved up by 24 does not overflow an int.
std::uint32_t getPixel(const std::vector<std::uint8_t>& in, std::size_t at) {
  return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
         static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}

// "art" and "art/" both give "art/knob.png". An empty folder gives "knob.png" and not "/knob.png";
// it is tested first because back() needs a character.
std::string joinPath(const std::string& folder, const char* name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::vector<std::string> skinPicturePaths(const std::string& folder) {
  std::vector<std::string> paths;
  for (const SkinPicture& s : skinPictures) paths.push_back(joinPath(folder, s.fileName));
  return paths;
}

// A bad picture is noted in errors and the loop goes on. The result is judged by errors being
// empty, so the list must come in empty; after false the skin has gaps and is not for writing.
bool buildSkinBytes(const std::string& folder, std::vector<std::uint8_t>& skin, std::string& report,
                    std::vector<std::string>& errors) {
  // The full size is laid out first, because putPixel writes in place.
  skin.assign(static_cast<std::size_t>(skinFileSize), 0);
  for (const SkinPicture& s : skinPictures) {
    const std::string path = joinPath(folder, s.fileName);
    PngImage image;
    std::string error;
    if (!pngRead(path, image, error)) {
      errors.push_back(path + ": " + error);
      continue;
    }
    // The copy below runs over the picture's own pixel count, so a larger picture would spill into
    // the next one's bytes. The exact size is required before anything is stored.
    if (image.width != s.width || image.height != s.height) {
      errors.push_back(path + ": " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                       " pixels; it must be " + std::to_string(s.width) + " x " + std::to_string(s.height));
      continue;
    }
    int nudged = 0;
    const std::vector<std::uint32_t> pixels = pixelsFromImage(image, s.key, nudged);
    // Pixel i starts at offset + 4i: pixel 10 of the background lies at byte 40.
    for (std::size_t i = 0; i < pixels.size(); ++i) putPixel(skin, static_cast<std::size_t>(s.offset) + i * 4, pixels[i]);
    report += "  " + std::string(s.fileName) + "  " + std::to_string(s.width) + " x " + std::to_string(s.height);
    if (nudged > 0) report += ", " + std::to_string(nudged) + " opaque pure red pixels made 0xFE0000";
    report += "\n";
  }
  return errors.empty();
}

namespace {

// The output is checked before the pictures are read, and the file is written only once the whole
// skin is built.
int buildSkin(const std::string& folder, const std::string& output, bool force) {
  std::vector<std::uint8_t> skin;
  std::string report, refusal;
  std::vector<std::string> errors, inputs;
  for (const SkinPicture& s : skinPictures) inputs.push_back(joinPath(folder, s.fileName));
  if (!outputAllowed(output, inputs, force, refusal)) return fail(refusal);
  if (!buildSkinBytes(folder, skin, report, errors)) {
    // All errors but the last are reported here, and the last one also gives the exit status.
    // There is at least one, since buildSkinBytes returns false only then.
    for (std::size_t i = 0; i + 1 < errors.size(); ++i) fail(errors[i]);
    return fail(errors.back());
  }
  if (!writeOutputFile(output, skin, force, refusal)) return fail(refusal);
  say("%s:\n%s", output.c_str(), report.c_str());
  return 0;
}

// All pictures are encoded in memory before writeOutputFiles is called, so a skin file of the
// wrong length leaves no pictures behind.
int extractSkin(const std::string& input, const std::string& folder, bool force) {
  std::vector<std::uint8_t> skin;
  std::string error;
  if (!readInputFile(input, skin, error)) return fail(error);
  // Too short is an error, because getPixel reads at fixed offsets without a check of its own. Too
  // long only earns a message, and the rest is ignored.
  if (skin.size() < static_cast<std::size_t>(skinFileSize))
    return fail(input + ": " + std::to_string(skin.size()) + " bytes; a skin file has " + std::to_string(skinFileSize) + " bytes");
  if (skin.size() > static_cast<std::size_t>(skinFileSize))
    std::fprintf(stderr, "znk: %s: the %zu bytes after the seven pictures are not read by the player; left out\n",
                 input.c_str(), skin.size() - static_cast<std::size_t>(skinFileSize));
  std::vector<OutputFile> outputs;
  for (const SkinPicture& s : skinPictures) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = getPixel(skin, static_cast<std::size_t>(s.offset) + i * 4);
    const PngImage image = imageFromPixels(pixels.data(), s.width, s.height, s.key);
    // Keyed pictures need the alpha channel to show what is transparent; without it a rebuilt skin
    // could not tell clear pixels from opaque red ones. The background has no such pixels and goes
    // out as plain RGB.
    outputs.push_back({s.fileName, pngEncode(image, s.key == PixelKey::Keyed ? PngChannels::Rgba : PngChannels::Rgb)});
  }
  if (!writeOutputFiles(folder, outputs, force, {input}, error)) return fail(error);
  say("%s -> %s:\n", input.c_str(), folder.c_str());
  for (const SkinPicture& s : skinPictures) say("  %s  %d x %d\n", s.fileName, s.width, s.height);
  return 0;
}

}  // namespace

int skinCommand(const Arguments& arguments) {
  bool force = false;
  Arguments positional;
  // Zero or more is an exit status and ends the command; a negative value means that the operands
  // are ready.
  if (const int parsed = forceAndOperands("skin", arguments, force, positional); parsed >= 0) return parsed;
  if (positional.size() == 3 && positional[0] == "build") return buildSkin(positional[1], positional[2], force);
  if (positional.size() == 3 && positional[0] == "extract") return extractSkin(positional[1], positional[2], force);
  return fail("skin: use 'znk skin build DIR OUT.dat' or 'znk skin extract system.dat DIR'");
}

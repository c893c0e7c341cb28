// znk skin build and extract, run as the built tool: seven PNG files by role to the skin file and
// back, byte for byte, each picture where the player's loader takes it from.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/skin.h"
#include "png_io.h"
#include "state/player_state.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One picture of the skin: the file name the tool expects in the folder, its size in pixels and
// the fill colour, as 0x00RRGGBB, by which the tests recognise it.
struct Role {
  const char* file;
  int width, height;
  std::uint32_t colour;
  const Sprite* sprite;  // where loadSkin puts it; null for the background
};

// Row order matters: the tests below take roles[0] as the background and roles[2] as the knob. The
// four arrows share one size, so only their different colours would reveal two of them swapped. No
// fill colour is pure red, which the sprites use as their key.
const Role roles[] = {
    {"background.png", 400, 300, 0x00102030, nullptr},
    {"tonearm.png", 256, 256, 0x00405060, &player.armSprite},
    {"knob.png", 28, 18, 0x00708090, &player.knobSprite},
    {"right-arrow-off.png", 20, 45, 0x00A0B0C0, &player.rightArrowOff},
    {"right-arrow-on.png", 20, 45, 0x00C0D0E0, &player.rightArrowOn},
    {"left-arrow-off.png", 20, 45, 0x00E0F000, &player.leftArrowOff},
    {"left-arrow-on.png", 20, 45, 0x00112233, &player.leftArrowOn},
};

// i counts pixels, not bytes, and must lie inside an rgba buffer that is already sized. The top
// byte of rgb is dropped: 0x00ABCDEF is stored as AB, CD, EF and then alpha.
void setRgba(PngImage& image, int i, std::uint32_t rgb, std::uint8_t alpha) {
  std::uint8_t* p = image.rgba.data() + static_cast<std::size_t>(i) * 4;
  p[0] = static_cast<std::uint8_t>(rgb >> 16);
  p[1] = static_cast<std::uint8_t>(rgb >> 8);
  p[2] = static_cast<std::uint8_t>(rgb);
  p[3] = alpha;
}

// One picture of its role's colour, except pixel 0 fully transparent and pixel 1 opaque pure red.
PngImage rolePicture(const Role& role, int width, int height) {
  // The size is passed apart from the role so that the failure test can make pictures of a wrong
  // size.
  PngImage image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<std::size_t>(width * height) * 4);
  for (int i = 0; i < width * height; ++i) setRgba(image, i, role.colour, 255);
  // The transparent pixel still carries a colour, so a loader that ignores alpha shows 0x00ABCDEF
  // where a sprite shows the key.
  setRgba(image, 0, 0x00ABCDEF, 0);
  setRgba(image, 1, 0x00FF0000, 255);
  return image;
}

// A failed ASSERT here returns from this helper only; the calling test is marked failed but runs
// on.
void writeRoles(const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (const Role& r : roles) {
    std::string error;
    ASSERT_TRUE(pngWrite(folder + "/" + r.file, rolePicture(r, r.width, r.height), PngChannels::Rgba, error)) << error;
  }
}

// ASSERT needs a void function, so a failed read is only recorded and the image is still returned.
// A caller must check that rgba is not empty before indexing it.
PngImage readPng(const std::string& path) {
  PngImage image;
  std::string error;
  EXPECT_TRUE(pngRead(path, image, error)) << path << ": " << error;
  return image;
}

class ZnkSkin : public ::testing::Test {
 protected:
  // loadSkin fills the global player, so pixels left by an earlier test in the same process must
  // not be there to satisfy this one.
  void SetUp() override { resetPlayerState(); }
  TemporaryFolder folder;
};

TEST_F(ZnkSkin, BuildExtractBuildGivesTheSameFile) {
  writeRoles("art");
  const ProgramResult built = znk({"skin", "build", "art", "first.dat"});
  ASSERT_EQ(built.status, 0) << built.err;
  // The size is four bytes for each pixel of the seven pictures: 480000 + 262144 + 2016 + 4 * 3600
  // = 758560.
  ASSERT_EQ(readFile("first.dat").size(), static_cast<std::size_t>(skinFileSize));

  // Each picture lands where the player's loader reads it, keyed as a sprite or plain as the background.
  std::filesystem::copy_file("first.dat", "system.dat");
  // loadSkin takes no path, so the built skin has to be in place as system.dat before this call.
  loadSkin();
  EXPECT_EQ(player.background.pixels[0], 0x00ABCDEFu);  // the background's alpha is ignored
  EXPECT_EQ(player.background.pixels[1], 0x00FF0000u);  // and its pure red is plain red
  EXPECT_EQ(player.background.pixels[2], roles[0].colour);
  for (const Role& r : roles) {
    if (!r.sprite) continue;
    // The transparent pixel has become the key. The opaque red one is stored one step darker, as
    // 0x00FE0000, or it would turn transparent too.
    EXPECT_EQ(r.sprite->pixels[0], 0x00FF0000u) << r.file;
    EXPECT_EQ(r.sprite->pixels[1], 0x00FE0000u) << r.file;
    // The last pixel, number 503 for the 28 x 18 knob, catches a picture that is cut short or
    // shifted.
    EXPECT_EQ(r.sprite->pixels[static_cast<std::size_t>(r.width * r.height - 1)], r.colour) << r.file;
  }

  const ProgramResult extracted = znk({"skin", "extract", "first.dat", "again"});
  ASSERT_EQ(extracted.status, 0) << extracted.err;
  for (const Role& r : roles) {
    const PngImage image = readPng(std::string("again/") + r.file);
    EXPECT_EQ(image.width, r.width) << r.file;
    EXPECT_EQ(image.height, r.height) << r.file;
    ASSERT_FALSE(image.rgba.empty()) << r.file;
    // rgba[3] is the alpha of pixel 0. The background went in with 0 there and comes back as 255.
    EXPECT_EQ(image.rgba[3], r.sprite ? 0 : 255) << r.file;  // the key is alpha 0 in the sprites only
  }
  ASSERT_EQ(znk({"skin", "build", "again", "second.dat"}).status, 0);
  // The skin files are compared, not the PNGs: the extracted pictures differ from those in art, by
  // the background's alpha for one, yet must build the same bytes.
  EXPECT_EQ(readFile("second.dat"), readFile("first.dat"));
}

TEST_F(ZnkSkin, ExtractThenBuildKeepsAnySkin) {
  Bytes skin = makeSkin();
  // Pure red in the background and in a sprite: visible in one, the key in the other.
  for (std::int32_t at : {0, skinKnobOffset + 8, skinLeftArrowOnOffset + 3596})
    for (int b = 0; b < 4; ++b) skin[static_cast<std::size_t>(at + b)] = static_cast<std::uint8_t>(0x00FF0000u >> (8 * b));
  // The patched pixels are the background's first, the knob's third (8 / 4 = 2) and the arrow's
  // last (3596 / 4 = 899 of 900), each written low byte first as 00 00 FF 00.
  writeFile("original.dat", skin);
  ASSERT_EQ(znk({"skin", "extract", "original.dat", "art"}).status, 0);
  ASSERT_EQ(znk({"skin", "build", "art", "rebuilt.dat"}).status, 0);
  EXPECT_EQ(readFile("rebuilt.dat"), skin);
}

// Each bad folder starts as a complete set and is then spoiled, so the expected message can come
// only from the spoiled pictures.
TEST_F(ZnkSkin, FailuresNameTheFileAndWriteNothing) {
  writeRoles("art");
  std::string error;
  writeRoles("wrong-knob");
  ASSERT_TRUE(pngWrite("wrong-knob/knob.png", rolePicture(roles[2], 20, 20), PngChannels::Rgba, error));
  writeRoles("wide-background");
  ASSERT_TRUE(pngWrite("wide-background/background.png", rolePicture(roles[0], 401, 300), PngChannels::Rgb, error));
  writeRoles("no-tonearm");
  std::filesystem::remove("no-tonearm/tonearm.png");
  writeRoles("text-arrow");
  writeFile("text-arrow/left-arrow-on.png", Bytes{'a', 'r', 'r', 'o', 'w'});
  // Three bad pictures in one folder: one run names them all, in the skin file's order.
  writeRoles("three-bad");
  std::filesystem::remove("three-bad/background.png");
  ASSERT_TRUE(pngWrite("three-bad/knob.png", rolePicture(roles[2], 20, 20), PngChannels::Rgba, error));
  writeFile("three-bad/left-arrow-on.png", Bytes{'a', 'r', 'r', 'o', 'w'});
  writeFile("short.dat", Bytes(1000, 7));
  ASSERT_EQ(znk({"skin", "build", "art", "good.dat"}).status, 0);
  std::filesystem::create_directory("taken");
  // Only the knob exists here. The background comes before it in the skin, so finding no
  // background.png afterwards shows that extract looks for existing files before it writes the
  // first one.
  writeFile("taken/knob.png", Bytes{'m', 'i', 'n', 'e'});

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
    std::string mustNotExist;
  } cases[] = {
      {"wrong knob size", {"skin", "build", "wrong-knob", "out.dat"},
       "znk: wrong-knob/knob.png: 20 x 20 pixels; it must be 28 x 18\n", "out.dat"},
      {"wrong background size", {"skin", "build", "wide-background", "out.dat"},
       "znk: wide-background/background.png: 401 x 300 pixels; it must be 400 x 300\n", "out.dat"},
      {"missing tonearm", {"skin", "build", "no-tonearm", "out.dat"},
       "znk: no-tonearm/tonearm.png: cannot open: No such file or directory\n", "out.dat"},
      {"arrow no PNG", {"skin", "build", "text-arrow", "out.dat"}, "znk: text-arrow/left-arrow-on.png: not a PNG file\n",
       "out.dat"},
      {"three bad pictures", {"skin", "build", "three-bad", "out.dat"},
       "znk: three-bad/background.png: cannot open: No such file or directory\n"
       "znk: three-bad/knob.png: 20 x 20 pixels; it must be 28 x 18\n"
       "znk: three-bad/left-arrow-on.png: not a PNG file\n",
       "out.dat"},
      {"short skin", {"skin", "extract", "short.dat", "pictures"},
       "znk: short.dat: 1000 bytes; a skin file has 758560 bytes\n", "pictures"},
      {"missing skin", {"skin", "extract", "gone.dat", "pictures"},
       "znk: gone.dat: cannot open: No such file or directory\n", "pictures"},
      {"existing picture", {"skin", "extract", "good.dat", "taken"},
       "znk: taken/knob.png: exists already (--force overwrites it)\n", "taken/background.png"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = znk(c.arguments);
    EXPECT_NE(r.status, 0) << c.name;
    // Paths in the messages may hold backslashes on Windows; the expected texts use forward
    // slashes.
    EXPECT_EQ(withForwardSlashes(r.err), c.error) << c.name;
    EXPECT_FALSE(fileExists(c.mustNotExist)) << c.name;
  }
  EXPECT_EQ(readFile("taken/knob.png"), (Bytes{'m', 'i', 'n', 'e'}));
  const ProgramResult forced = znk({"skin", "extract", "--force", "good.dat", "taken"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  // A width of 28 shows that a real picture has replaced the four bytes.
  EXPECT_EQ(readPng("taken/knob.png").width, 28);
}

}  // namespace

// The icons kept for the strip and the pictures read when needed: the same pixels as the pictures
// read whole at start-up and drawn through the rasterizer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/scene.h"
#include "data/catalog.h"
#include "data/package.h"
#include "data/package_writer.h"
#include "render/frame_buffer.h"
#include "render/icon_texels.h"
#include "render/rotated_quad.h"
#include "state/player_state.h"
#include "support/coordinate_texture.h"
#include "support/fixtures.h"
#include "support/player_fixture.h"
#include "platform/window_scripted.h"

namespace {

// A picture that shows every mistake: texels of a running pattern, some of them the colour key
// (not drawn), some with a fourth byte that is not 0 (drawn as they are, and kept by the grooves).
std::vector<std::uint32_t> patternPicture(std::uint32_t seed, int width = 256, int height = 256) {
  std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::uint32_t x = seed;
  for (std::uint32_t& t : texels) {
    x = x * 1664525u + 1013904223u;
    t = (x >> 8) & 0x00FFFFFFu;
    if ((x & 0x1F) == 0) t = transparentColor;
    if ((x & 0x3F) == 1) t |= 0x5A000000u;
  }
  return texels;
}

std::vector<std::uint8_t> packageFile(int songs, const std::vector<std::uint32_t>& picture, int width, int height) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < songs; ++i) appendChunk(out, "PTR2", i, std::vector<std::uint8_t>(32, static_cast<std::uint8_t>(i)));
  if (!picture.empty()) appendPictureChunk(out, width, height, transparentColor, picture);
  return out;
}

// The icon's box is an unrotated radius-22 square: 44 x 44 pixels, every one drawn. Its corners
// show texel (0, 0) and, 43 pixels on at 255 / 44 texels a pixel, texel 249 of the row and column.
TEST(IconTexels, TheBoxIsTheSquare) {
  const std::int32_t* map = iconTexelMap();
  for (int i = 0; i < iconPixels * iconPixels; ++i) ASSERT_GE(map[i], 0) << i;
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[43], 249);
  EXPECT_EQ(map[43 * 44], 249 * 256);
  EXPECT_EQ(map[43 * 44 + 43], 249 * 256 + 249);
}

// Nothing of the square falls outside its box, wherever it stands on whole pixels inside the frame.
TEST(IconTexels, TheSquareStaysInItsBox) {
  const std::vector<std::uint32_t> indices = coordinateTexture();
  static FrameBuffer frame;
  for (const auto& centre : {std::pair<int, int>{22, 22}, {42, 22}, {378, 278}, {200, 150}}) {
    std::fill(std::begin(frame.pixels), std::end(frame.pixels), 0xFFFFFFFFu);
    drawRotatedQuad(frameTarget(frame.pixels), indices.data(), static_cast<float>(centre.first), static_cast<float>(centre.second), 22.0f, 0.0f, 0.0f,
                    0.0f, transparentColor);
    for (int y = 0; y < frameHeight; ++y)
      for (int x = 0; x < frameWidth; ++x) {
        const bool inBox = x >= centre.first - 22 && x < centre.first + 22 && y >= centre.second - 22 && y < centre.second + 22;
        const std::uint32_t pixel = frame.pixels[y * frameWidth + x];
        ASSERT_EQ(inBox, pixel != 0xFFFFFFFFu) << centre.first << "," << centre.second << " at " << x << "," << y;
        if (inBox) {
          ASSERT_EQ(pixel, static_cast<std::uint32_t>(iconTexelMap()[(y - centre.second + 22) * 44 + x - centre.first + 22]));
        }
      }
  }
}

TEST(IconTexels, WhereTheCopyIsExact) {
  struct Case {
    float x, y, radius, angle, pivotX;
    bool exact;
  } cases[] = {
      {42, 22, 22, 0, 0, true},    {357, 22, 22, 0, 0, true},    {22, 22, 22, 0, 0, true},   {378, 278, 22, 0, 0, true},
      {21, 22, 22, 0, 0, false},   {379, 22, 22, 0, 0, false},   {42, 21, 22, 0, 0, false},  {200, 279, 22, 0, 0, false},
      {42.5f, 22, 22, 0, 0, false}, {42, 22.25f, 22, 0, 0, false}, {42, 22, 23, 0, 0, false}, {42, 22, 22, 0.001f, 0, false},
      {42, 22, 22, 0, 0.5f, false}, {-0.0f + 100, 100, 22, -0.0f, 0, true},
  };
  for (const Case& c : cases) {
    Sprite s;
    s.mode = Rotated;
    s.x = c.x;
    s.y = c.y;
    s.radius = c.radius;
    s.angle = c.angle;
    s.pivotX = c.pivotX;
    EXPECT_EQ(iconCopyIsExact(s), c.exact) << c.x << "," << c.y << " r " << c.radius << " a " << c.angle;
  }
}

// Pictures of every kind the reader meets, each read whole (readPackage) and as the player keeps it
// (readPackageIndex, then readPackagePicture): the same texels, and the kept icon copied where the
// strip draws gives the pixels of the whole picture drawn there through the rasterizer.
TEST(PackageIcon, SamePixelsAsThePictureReadWhole) {
  TemporaryFolder folder;
  struct Case {
    const char* name;
    int songs, width, height;
    std::size_t cutTo;  // 0: the whole file
  } cases[] = {
      {"1 song", 1, 256, 256, 0},           {"2 songs", 2, 256, 256, 0},         {"7 songs", 7, 256, 256, 0},
      {"100 songs", 100, 256, 256, 0},      {"wider than 256", 5, 300, 260, 0},  {"narrow", 3, 16, 300, 0},
      {"cut in the picture", 4, 256, 256, 4 * 52 + 24 + 256 * 4 * 100 + 6}, {"no picture", 3, 0, 0, 0},
  };
  static FrameBuffer whole, kept;
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = packageFile(c.songs, c.width ? patternPicture(c.songs * 7u, c.width, c.height)
                                                                   : std::vector<std::uint32_t>{},
                                                  c.width, c.height);
    if (c.cutTo) bytes.resize(c.cutTo);
    writeFile("p.znk", bytes);
    Package read, index;
    std::strcpy(read.fileName, "p.znk");
    std::strcpy(index.fileName, "p.znk");
    readPackage(read, whole.pixels);
    readPackageIndex(index, kept.pixels);
    EXPECT_FALSE(index.picture.pixels) << c.name << ": no picture kept";
    ASSERT_TRUE(index.icon.pixels) << c.name;
    index.picture.pixels.reset(new std::uint32_t[256 * 256]);
    readPackagePicture(index);
    ASSERT_EQ(std::memcmp(read.picture.pixels.get(), index.picture.pixels.get(), 256 * 256 * 4), 0) << c.name;

    for (const auto& centre : {std::pair<int, int>{42, 22}, {357, 22}, {22, 22}, {378, 278}, {200, 150}}) {
      std::fill(std::begin(whole.pixels), std::end(whole.pixels), 0x00123456u);
      std::fill(std::begin(kept.pixels), std::end(kept.pixels), 0x00123456u);
      drawRotatedQuad(frameTarget(whole.pixels), read.picture.pixels.get(), static_cast<float>(centre.first), static_cast<float>(centre.second), 22.0f,
                      0.0f, 0.0f, 0.0f, transparentColor);
      Sprite::blit(kept.pixels, index.icon.pixels.get(), centre.first - 22, centre.second - 22, 44, 44, transparentColor);
      ASSERT_EQ(std::memcmp(whole.pixels, kept.pixels, frameBytes), 0) << c.name << " at " << centre.first << "," << centre.second;
    }
  }
}

// Whole frames of a disk whose pictures are read when needed against the same disk read whole with
// every icon drawn through the rasterizer: the strip, an icon dragged into the middle and against
// every edge of the frame, and another package on the turntable.
TEST(PackageIcon, FramesAreThoseOfPicturesReadWhole) {
  TemporaryFolder folder;
  freshScriptedPlayer();
  loadTestSkin();
  const int songs[] = {1, 3, 12, 2};
  for (int i = 0; i < 4; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%d.znk", i);
    writeFile(name, packageFile(songs[i], patternPicture(100u + static_cast<std::uint32_t>(i), 256, 256), 256, 256));
  }
  auto frames = [] {
    std::vector<std::vector<std::uint32_t>> out;
    auto compose = [&] {
      composeFrame();
      out.emplace_back(std::begin(player.frameBuffer.pixels), std::end(player.frameBuffer.pixels));
    };
    auto lay = [](int index) {
      player.currentPackage = &player.catalog.packages[static_cast<std::size_t>(index)];
      player.currentPackage->picture.x = player.turntableX;
      player.currentPackage->picture.y = player.turntableY;
      player.currentPackage->picture.radius = player.turntableRadius;
    };
    scriptedSetTick(4321);
    lay(0);
    compose();
    player.pointerMode = IconDrag;
    player.draggedSlot = 2;  // package 2
    for (const auto& at : {std::pair<float, float>{200, 150}, {5, 150}, {395, 150}, {200, 3}, {200, 297}, {0, 0}, {399, 299}}) {
      player.catalog.packages[2].picture.x = at.first;
      player.catalog.packages[2].picture.y = at.second;
      compose();
    }
    player.pointerMode = Idle;
    player.draggedSlot = 0;
    lay(2);
    compose();
    return out;
  };

  scanPackages();
  ASSERT_EQ(player.catalog.packageCount, 4);
  for (const Package& p : player.catalog.packages) EXPECT_FALSE(p.picture.pixels) << p.fileName << ": read at start-up";
  const auto kept = frames();
  EXPECT_TRUE(player.catalog.packages[2].picture.pixels) << "the dragged icon's picture, read for the edges";

  for (Package& p : player.catalog.packages) {
    readPackage(p, player.frameBuffer.pixels);
    p.icon.pixels.reset();  // every icon through the rasterizer
  }
  const auto whole = frames();
  ASSERT_EQ(kept.size(), whole.size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(kept[i] == whole[i]) << "frame " << i;
}

// The run holds two pictures at most: the record's, and one lent to an icon dragged against an edge,
// which the next such icon takes over; the package on the turntable keeps its own.
TEST(PackageIcon, TwoPicturesAtMost) {
  TemporaryFolder folder;
  freshScriptedPlayer();
  loadTestSkin();
  for (int i = 0; i < 4; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%d.znk", i);
    writeFile(name, packageFile(2, patternPicture(7u * static_cast<std::uint32_t>(i), 256, 256), 256, 256));
  }
  scanPackages();
  auto holding = [] {
    std::string held;
    for (const Package& p : player.catalog.packages) held += p.picture.pixels ? '1' : '0';
    return held;
  };
  auto lay = [](int index) {
    player.pointerMode = Idle;
    player.currentPackage = &player.catalog.packages[static_cast<std::size_t>(index)];
    player.currentPackage->picture.x = player.turntableX;
    player.currentPackage->picture.y = player.turntableY;
    player.currentPackage->picture.radius = player.turntableRadius;
    composeFrame();
  };
  auto dragToTheEdge = [](int slot) {
    player.pointerMode = IconDrag;
    player.draggedSlot = slot;
    Package& p = player.catalog.packages[static_cast<std::size_t>(player.stripOffset + slot)];
    p.picture.x = 2;
    p.picture.y = 150;
    composeFrame();
  };
  EXPECT_EQ(holding(), "0000");
  lay(0);
  EXPECT_EQ(holding(), "1000");
  dragToTheEdge(2);
  EXPECT_EQ(holding(), "1010");
  dragToTheEdge(3);
  EXPECT_EQ(holding(), "1001") << "the second icon takes the first one's picture";
  lay(3);
  EXPECT_EQ(holding(), "1001") << "its picture was read already";
  lay(1);
  EXPECT_EQ(holding(), "0101") << "the record takes the picture that the turntable does not show";
}

}  // namespace

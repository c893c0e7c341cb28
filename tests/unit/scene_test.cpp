// Scene composition: the strip's arrows and slots, the tonearm's angle, the knob.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/scene.h"
#include "app/window_procedure.h"
#include "data/skin.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/coordinate_texture.h"
#include "support/player_fixture.h"

namespace {

class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    freshScriptedPlayer();
    loadTestSkin(colours);
  }
  void makeCatalog(int count, int songs) { makeCatalogInMemory(count, songs); }
  void open(int index) {
    player.currentPackage = &player.catalog.packages[static_cast<std::size_t>(index)];
    player.currentPackage->picture.x = 116;
    player.currentPackage->picture.y = 172;
    player.currentPackage->picture.radius = 115;
  }
  std::uint32_t pixel(int x, int y) const { return player.frameBuffer.pixels[y * 400 + x]; }

  // The tonearm is left transparent, so that the flat sprites' pixels can be told apart.
  SkinColours colours = [] {
    SkinColours c;
    c.tonearm = transparentColor;
    return c;
  }();
  TemporaryFolder folder;
};

TEST_F(Scene, ThreePackagesFirstOpen) {
  makeCatalog(3, 1);
  open(0);
  composeFrame();
  EXPECT_EQ(pixel(5, 20), colours.leftArrowOff);
  EXPECT_EQ(pixel(395, 20), colours.rightArrowOff);
  const std::int32_t expected[8] = {0, 1, 1, 0, 0, 0, 0, 0};
  for (int s = 0; s < 8; ++s) EXPECT_EQ(player.slotOccupied[s], expected[s]) << s;
  EXPECT_EQ(player.catalog.packages[1].picture.x, 87.0f);
  EXPECT_EQ(player.catalog.packages[2].picture.x, 132.0f);
  EXPECT_EQ(player.catalog.packages[2].picture.y, 22.0f);
  EXPECT_EQ(player.catalog.packages[2].picture.radius, 22.0f);
  // The open package keeps its turntable placement.
  EXPECT_EQ(player.catalog.packages[0].picture.radius, 115.0f);
}

TEST_F(Scene, TwelvePackagesArrowsFollowTheOffset) {
  makeCatalog(12, 1);
  open(6);
  struct Case {
    std::int32_t offset;
    std::uint32_t left, right;
  } cases[] = {{0, colours.leftArrowOff, colours.rightArrowOn}, {3, colours.leftArrowOn, colours.rightArrowOn},
               {4, colours.leftArrowOn, colours.rightArrowOff}};
  for (const Case& c : cases) {
    player.stripOffset = c.offset;
    composeFrame();
    EXPECT_EQ(pixel(5, 20), c.left) << c.offset;
    EXPECT_EQ(pixel(395, 20), c.right) << c.offset;
    for (int s = 0; s < 8; ++s) EXPECT_EQ(player.slotOccupied[s], c.offset + s == 6 ? 0 : 1) << c.offset << " slot " << s;
  }
  // Offset 4: slots 0 to 7 hold packages 4 to 11, package 6 (open) leaves slot 2 empty.
  EXPECT_EQ(player.catalog.packages[11].picture.x, 42.0f + 45 * 7);
  EXPECT_EQ(player.catalog.packages[7].picture.x, 42.0f + 45 * 3);
}

TEST_F(Scene, DraggedIconKeepsThePointersPlace) {
  makeCatalog(3, 1);
  open(0);
  player.pointerMode = IconDrag;
  player.draggedSlot = 1;
  player.catalog.packages[1].picture.x = 200;
  player.catalog.packages[1].picture.y = 150;
  composeFrame();
  EXPECT_EQ(player.catalog.packages[1].picture.x, 200.0f);
  EXPECT_EQ(player.catalog.packages[1].picture.y, 150.0f);
  EXPECT_EQ(player.catalog.packages[1].picture.radius, 22.0f);
  EXPECT_EQ(player.catalog.packages[2].picture.x, 132.0f);
}

// The record turns by the tick count / 1000 radians, the tick taken unsigned, the angle stored as
// a float. Its label is drawn turned that far about the turntable's centre (116, 172), radius 115:
// a screen pixel at (dx, dy) from the centre shows texel u = (lx + 1) * 127.5, v = (ly + 1) * 127.5
// with lx = (dx cos + dy sin) / 115 and ly = (dy cos - dx sin) / 115. The pixels below were chosen
// where u and v lie at least 0.3 of a texel from a texel's edge.
TEST_F(Scene, TheRecordTurnsOneRadianASecond) {
  makeCatalog(1, 1);
  open(0);
  const std::vector<std::uint32_t> texture = coordinateTexture();
  std::copy(texture.begin(), texture.end(), player.currentPackage->picture.pixels.get());
  struct Texel {
    int x, y, u, v;
  };
  struct Case {
    std::uint32_t tick;
    float angle;
    Texel texels[2];
  } cases[] = {
      {0, 0.0f, {{80, 200, 87, 158}, {60, 125, 65, 75}}},
      {1000, 1.0f, {{150, 150, 127, 82}, {81, 201, 133, 177}}},
      {1571, 1.57099998f, {{151, 153, 106, 88}, {80, 200, 158, 167}}},  // near a quarter turn
      {3142, 3.14199996f, {{152, 152, 87, 149}, {80, 200, 167, 96}}},
      {100000, 100.0f, {{150, 150, 172, 125}, {81, 200, 78, 134}}},
      {4294967295u, 4294967.5f, {{150, 151, 92, 100}, {81, 200, 170, 152}}},  // the last tick, not -1
  };
  for (const Case& c : cases) {
    scriptedSetTick(c.tick);
    composeFrame();
    EXPECT_EQ(player.currentPackage->picture.angle, c.angle) << c.tick;
    for (const Texel& t : c.texels)
      EXPECT_EQ(pixel(t.x, t.y), static_cast<std::uint32_t>(t.v * 256 + t.u)) << "tick " << c.tick << " at " << t.x << "," << t.y;
  }
}

// The arm rests at 0.4 - k / (2n) for song k of n and sways by 0.005 sin(tick / 100): song 1 of 2
// at 0.15, at most 0.005 either way.
TEST_F(Scene, TonearmAngle) {
  makeCatalog(1, 2);
  open(0);
  struct Case {
    std::uint32_t tick;
    float angle;
  } cases[] = {{0, 0.150000006f},    {157, 0.155000001f},  {314, 0.150007963f},
               {471, 0.145000011f},  {1000, 0.147279888f}, {123456, 0.15042904f}};
  for (const Case& c : cases) {
    scriptedSetTick(c.tick);
    player.currentSong = 1;
    player.moduleActive = 0;
    composeFrame();
    EXPECT_EQ(player.armAngle, 0.25f);
    EXPECT_EQ(player.armSprite.angle, c.angle) << c.tick;
  }
}

// The tonearm's picture is mostly key, so its draw visits only the pixels that can show one of its
// texels (their box, found as the skin is read). A thin arm whose texels hold their own index, swung
// through the songs' angles and the sway, must show exactly what the whole square's draw shows.
TEST_F(Scene, TheTonearmDrawnWithinItsTexelsShowsWhatTheWholeSquareShows) {
  std::vector<std::uint8_t> skin = makeSkin(colours);
  for (int v = 64; v <= 222; ++v) {
    const int centre = 166 - (v - 64) * (166 - 88) / (222 - 64);
    for (int u = std::max(88, centre - 3); u <= std::min(166, centre + 3); ++u) {
      const std::uint32_t texel = static_cast<std::uint32_t>(v * 256 + u);
      for (int b = 0; b < 4; ++b)
        skin[static_cast<std::size_t>(skinArmOffset + 4 * (v * 256 + u) + b)] = static_cast<std::uint8_t>(texel >> (8 * b));
    }
  }
  writeFile(skinFileName, skin);
  loadSkin();
  const TexelBox box = player.armSprite.texelBox;
  EXPECT_EQ(box.firstColumn, 88);
  EXPECT_EQ(box.lastColumn, 166);
  EXPECT_EQ(box.firstRow, 64);
  EXPECT_EQ(box.lastRow, 222);

  makeCatalog(1, 4);
  open(0);
  std::vector<std::uint32_t> boxed(400 * 300);
  for (int song = 0; song < 4; ++song) {
    for (std::uint32_t tick : {0u, 157u, 314u, 471u}) {
      player.currentSong = song;
      scriptedSetTick(tick);
      player.armSprite.texelBox = box;
      composeFrame();
      std::copy_n(player.frameBuffer.pixels, boxed.size(), boxed.begin());
      const auto shown = std::count_if(boxed.begin(), boxed.end(), [](std::uint32_t p) { return p >= 64 * 256 && p < 65536; });
      EXPECT_GT(shown, 1000) << "song " << song << " tick " << tick;
      player.armSprite.texelBox = wholePicture;
      composeFrame();
      EXPECT_TRUE(std::equal(boxed.begin(), boxed.end(), player.frameBuffer.pixels)) << "song " << song << " tick " << tick;
    }
  }
}

TEST_F(Scene, SidSongsStayAtTheirStart) {
  makeCatalog(1, 5);
  open(0);
  const float rest[5] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f};
  for (int k = 0; k < 5; ++k) {
    player.currentSong = k;
    scriptedSetTick(static_cast<std::uint32_t>(k) * 997);
    composeFrame();
    EXPECT_EQ(player.armAngle, rest[k]);
    EXPECT_NEAR(player.armSprite.angle, 0.4 - k / 10.0, 0.0050001);
  }
}

TEST_F(Scene, NoSwayWhileDragged) {
  makeCatalog(1, 2);
  open(0);
  player.pointerMode = ArmDrag;
  player.armAngle = 0.3125f;
  scriptedSetTick(157);
  composeFrame();
  EXPECT_EQ(player.armAngle, 0.3125f);
  EXPECT_EQ(player.armSprite.angle, static_cast<float>(0.4 - 0.3125f));
}

TEST_F(Scene, PackageWithoutSongsRestsTheArmAtZero) {
  makeCatalog(1, 0);
  open(0);
  player.currentSong = 0;
  composeFrame();
  EXPECT_EQ(player.armAngle, 0.0f);
}

TEST_F(Scene, TheKnobIsDrawnWhereItStands) {
  makeCatalog(1, 1);
  open(0);
  player.knobSprite.y = 250;
  composeFrame();
  EXPECT_EQ(pixel(309, 241), colours.knob);
  EXPECT_EQ(pixel(336, 258), colours.knob);
  EXPECT_EQ(pixel(309, 240), colours.background);
  EXPECT_EQ(pixel(337, 250), colours.background);
}

}  // namespace

// Scene composition: the strip's arrows and slots, the tonearm's angle, the knob.
#include <gtest/gtest.h>

#include <cmath>

#include "app/controls.h"
#include "app/scene.h"
#include "data/skin.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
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

// The arm rests at 0.4 - k / (2n) for song k of n, sways by at most 0.005 and, for a module,
// moves on with the play position.
TEST_F(Scene, TonearmAngle) {
  makeCatalog(1, 2);
  open(0);
  const std::uint32_t ticks[] = {0, 157, 314, 471, 1000, 123456};
  for (std::uint32_t tick : ticks) {
    scriptedSetTick(tick);
    player.currentSong = 1;
    player.moduleActive = 0;
    composeFrame();
    EXPECT_FLOAT_EQ(player.armAngle, 0.25f);
    const double sway = 0.005 * std::sin(tick / 100.0);
    EXPECT_FLOAT_EQ(player.armSprite.angle, static_cast<float>(sway + 0.4 - 0.25)) << tick;
    EXPECT_NEAR(player.armSprite.angle, 0.15, 0.0050001);
  }
}

TEST_F(Scene, SidSongsStayAtTheirStart) {
  makeCatalog(1, 5);
  open(0);
  for (int k = 0; k < 5; ++k) {
    player.currentSong = k;
    scriptedSetTick(static_cast<std::uint32_t>(k) * 997);
    composeFrame();
    EXPECT_FLOAT_EQ(player.armAngle, static_cast<float>(k / 5.0 * 0.5));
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

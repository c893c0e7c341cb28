// The pointer controls: the knob, the tonearm, the strip's arrows and slots, icon drops.
#include <gtest/gtest.h>

#include <cmath>

#include "app/controls.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/player_fixture.h"

namespace {

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    freshScriptedPlayer();
    loadTestSkin();
  }
  void makeCatalog(int count, int songs) { makeCatalogInMemory(count, songs); }

  std::int32_t send(std::uint32_t message, int x, int y) {
    return windowProc(player.mainWindow, message, 0,
                      static_cast<std::intptr_t>(static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x)));
  }
  void press(int x, int y) { send(WM_LBUTTONDOWN, x, y); }
  void moveTo(int x, int y) { send(WM_MOUSEMOVE, x, y); }
  void release(int x, int y) { send(WM_LBUTTONUP, x, y); }

  TemporaryFolder folder;
};

TEST_F(Controls, KnobFollowsThePointerWithinItsTrack) {
  makeCatalog(1, 1);
  press(320, 200);
  EXPECT_EQ(player.pointerMode, VolumeDrag);
  EXPECT_EQ(player.knobSprite.y, 196.0f);  // a press alone moves nothing
  moveTo(320, 150);
  EXPECT_EQ(player.knobSprite.y, 196.0f);
  EXPECT_EQ(player.volume, 64);
  moveTo(320, 241);
  EXPECT_EQ(player.volume, 32);
  moveTo(100, 290);  // the drag goes on wherever the pointer is
  EXPECT_EQ(player.knobSprite.y, 286.0f);
  EXPECT_EQ(player.volume, 0);
  release(100, 290);
  EXPECT_EQ(player.pointerMode, Idle);
}

TEST_F(Controls, PressRegions) {
  makeCatalog(12, 4);
  player.stripOffset = 2;
  player.slotOccupied[0] = 1;
  player.slotOccupied[1] = 1;
  struct Case {
    int x, y;
    PointerMode mode;
    std::int32_t stripOffset, draggedSlot;
  } cases[] = {
      {320, 200, VolumeDrag, 2, -1}, {313, 190, VolumeDrag, 2, -1}, {333, 292, VolumeDrag, 2, -1},
      {320, 189, Idle, 2, -1},       {334, 200, Idle, 2, -1},       {252, 150, ArmDrag, 2, -1},
      {141, 101, ArmDrag, 2, -1},    {253, 150, Idle, 2, -1},       {140, 150, Idle, 2, -1},
      {200, 100, Idle, 2, -1},       {10, 10, Idle, 1, -1},         {390, 10, Idle, 3, -1},
      {64, 10, IconDrag, 2, 0},      {65, 10, IconDrag, 2, 1},      {110, 10, Idle, 2, -1},
      {20, 10, Idle, 2, -1},         {380, 10, Idle, 2, -1},        {200, 45, Idle, 2, -1},
  };
  for (const Case& c : cases) {
    player.stripOffset = 2;
    player.draggedSlot = -1;
    press(c.x, c.y);
    EXPECT_EQ(player.pointerMode, c.mode) << c.x << "," << c.y;
    EXPECT_EQ(player.stripOffset, c.stripOffset) << c.x << "," << c.y;
    EXPECT_EQ(player.draggedSlot, c.draggedSlot) << c.x << "," << c.y;
    player.pointerMode = Idle;
    player.draggedSlot = -1;
  }
}

TEST_F(Controls, ArrowsScrollOnlyWhereThereIsMore) {
  makeCatalog(12, 1);
  player.stripOffset = 0;
  press(10, 10);
  EXPECT_EQ(player.stripOffset, 0);
  player.stripOffset = 3;
  press(390, 10);
  EXPECT_EQ(player.stripOffset, 4);
  press(390, 10);
  EXPECT_EQ(player.stripOffset, 4);
  makeCatalog(8, 1);
  player.stripOffset = 0;
  press(390, 10);
  EXPECT_EQ(player.stripOffset, 0);
}

TEST_F(Controls, PressesDuringADragDoNothing) {
  makeCatalog(12, 1);
  player.stripOffset = 2;
  press(320, 200);
  press(10, 10);
  EXPECT_EQ(player.stripOffset, 2);
  EXPECT_EQ(player.pointerMode, VolumeDrag);
}

// The arm is set by dragging from an angle straight to a chosen armAngle and letting go.
std::int32_t songAfterReleaseAt(float armAngle, int songs) {
  player.pointerMode = ArmDrag;
  player.armAngle = armAngle;
  player.currentSong = -1;
  windowProc(player.mainWindow, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(player.pointerMode, Idle);
  (void)songs;
  return player.currentSong;
}

TEST_F(Controls, ReleasingTheArmStartsTheSongUnderIt) {
  makeCatalog(1, 4);
  EXPECT_EQ(songAfterReleaseAt(0.125f, 4), 1);
  EXPECT_EQ(songAfterReleaseAt(0.12f, 4), 0);
  EXPECT_EQ(songAfterReleaseAt(0.499999f, 4), 3);
  EXPECT_EQ(songAfterReleaseAt(0.0f, 4), 0);
}

TEST_F(Controls, ArmDragFollowsThePointerAboutThePivotAndIsClamped) {
  makeCatalog(1, 4);
  player.armAngle = 0.1f;
  press(200, 150);
  const double grab = pointerAngle(200, 150);
  EXPECT_FLOAT_EQ(player.grabAngle, static_cast<float>(grab));
  moveTo(180, 160);
  EXPECT_FLOAT_EQ(player.armAngle, static_cast<float>(pointerAngle(180, 160) - player.grabAngle + 0.1f));
  moveTo(221, 101);  // towards straight above the pivot: below 0 is cut to 0
  EXPECT_EQ(player.armAngle, 0.0f);
  moveTo(250, 120);  // right of the pivot counts as x = 221
  EXPECT_EQ(player.mouseX, 221);
  EXPECT_EQ(player.armAngle, 0.0f);
  moveTo(10, 280);   // below the pivot counts as y = 270; level with it: above 0.499999 is cut
  EXPECT_EQ(player.mouseY, 270);
  EXPECT_EQ(player.armAngle, 0.499999f);
  release(10, 280);
  EXPECT_EQ(player.currentSong, 3);
}

TEST_F(Controls, PressOnThePivotLeavesTheArmAtZero) {
  makeCatalog(1, 4);
  player.armAngle = 0.3f;
  press(222, 271);
  EXPECT_TRUE(std::isnan(player.grabAngle));
  moveTo(200, 200);
  EXPECT_EQ(player.armAngle, 0.0f);
}

// A press and release without a move restarts the song under the arm; a float armAngle just below
// song 5's share of 6 gives song 4.
TEST_F(Controls, PressAndReleaseWithoutAMove) {
  makeCatalog(1, 6);
  player.currentSong = 5;
  player.armAngle = static_cast<float>(5.0 / 6 * 0.5);
  ASSERT_LT(static_cast<double>(player.armAngle), 5.0 / 12);
  press(200, 150);
  release(200, 150);
  EXPECT_EQ(player.currentSong, 4);
}

TEST_F(Controls, IconDropsOpenWithinThirtyPixelsOfTheCentre) {
  struct Case {
    int x, y;
    bool opens;
  } cases[] = {{145, 201, true}, {87, 143, true}, {116, 172, true}, {146, 172, false}, {116, 142, false}, {300, 50, false}};
  for (const Case& c : cases) {
    makeCatalog(3, 1);
    player.slotOccupied[1] = 1;
    press(87, 10);  // slot 1 holds package 1
    ASSERT_EQ(player.pointerMode, IconDrag);
    moveTo(c.x, c.y);
    EXPECT_EQ(player.catalog.packages[1].picture.x, static_cast<float>(c.x));
    EXPECT_EQ(player.catalog.packages[1].picture.y, static_cast<float>(c.y));
    release(c.x, c.y);
    EXPECT_EQ(player.currentPackage == &player.catalog.packages[1], c.opens) << c.x << "," << c.y;
    EXPECT_EQ(player.draggedSlot, -1);
    EXPECT_EQ(player.pointerMode, Idle);
  }
}

TEST_F(Controls, EmptySlotCannotBePickedUp) {
  makeCatalog(3, 1);
  press(64, 10);
  EXPECT_EQ(player.pointerMode, Idle);
  EXPECT_EQ(player.draggedSlot, -1);
}

TEST_F(Controls, HandledMessagesReturnOneOthersGoToTheDefault) {
  makeCatalog(1, 1);
  EXPECT_EQ(send(WM_MOUSEMOVE, 5, 5), 1);
  EXPECT_EQ(send(WM_LBUTTONDOWN, 5, 5), 1);
  EXPECT_EQ(send(WM_LBUTTONUP, 5, 5), 1);
  EXPECT_EQ(windowProc(player.mainWindow, WM_ACTIVATE, 1, 0), 1);
  EXPECT_EQ(windowProc(player.mainWindow, 0x0100 /* a key */, 0, 0), 0);
  EXPECT_EQ(windowProc(player.mainWindow, WM_DESTROY, 0, 0), 1);
  WindowMessage m;
  ASSERT_TRUE(windowPeekMessage(&m));
  EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(Controls, ReleaseBeforeAnyPackageStartsNothing) {
  player.pointerMode = ArmDrag;
  player.armAngle = 0.3f;
  release(200, 150);
  EXPECT_EQ(player.currentPackage, nullptr);
  EXPECT_EQ(player.pointerMode, Idle);
}

}  // namespace

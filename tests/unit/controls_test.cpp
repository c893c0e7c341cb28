// The pointer controls: the knob, the tonearm, the strip's arrows and slots, icon drops.
#include <gtest/gtest.h>

#include <cmath>

#include "app/controls.h"
#include "app/scene.h"
#include "app/window_procedure.h"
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

// The angle at the pivot (222, 271) between straight up and the pointer, worked out by hand from
// the float steps: dx and dy, 1 / root stored as a float, their product stored as a float, then
// the double arc cosine. At 45 degrees the float ratio 0.70710677 gives 0.78539818, not pi / 4.
TEST_F(Controls, PointerAngleAboutThePivot) {
  struct Case {
    int x, y;
    double angle;
  } cases[] = {
      {222, 171, 0.0},                 // straight above
      {122, 271, 1.5707963267948966},  // level with the pivot
      {222, 299, 3.141592653589793},   // straight below
      {172, 221, 0.7853981805117192},  // 45 degrees up to the left
      {272, 221, 0.7853981805117192},  // the same on the right
      {141, 101, 0.4446474820942596},  // the arm region's far corner
      {10, 280, 1.6132236823945056},   // a little below level
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(pointerAngle(c.x, c.y), c.angle) << c.x << "," << c.y;
  EXPECT_TRUE(std::isnan(pointerAngle(222, 271)));  // the pivot itself has no direction
}

// A release with the arm at `armAngle` over a package of `songs` songs.
std::int32_t songAfterReleaseAt(float armAngle, int songs) {
  makeCatalogInMemory(1, songs);
  player.pointerMode = ArmDrag;
  player.armAngle = armAngle;
  player.currentSong = -1;
  windowProc(player.mainWindow, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(player.pointerMode, Idle);
  return player.currentSong;
}

// Song k of n owns armAngle k / (2n) up to (k + 1) / (2n), except that an angle at most 1e-6 rad
// below a share's start is taken as that share's song: a float arm resting on its song's start
// can lie that little below it. The pairs are the two floats on either side of 1e-6 below the start.
TEST_F(Controls, ReleasingTheArmStartsTheSongUnderIt) {
  struct Case {
    float armAngle;
    int songs;
    std::int32_t song;
  } cases[] = {
      {0.125f, 4, 1},        {0.12f, 4, 0},         {0.499999f, 4, 3},     {0.0f, 4, 0},
      {0.124998994f, 4, 0},  {0.124999002f, 4, 1},  {0.124999993f, 4, 1},  // 1.006e-6, 0.998e-6, 7e-9 below 1/8
      {0.416665643f, 6, 4},  {0.416665673f, 6, 5},  {0.416666657f, 6, 5},  // about 5/12: the float of 5/12 itself is below it
      {0.374998987f, 4, 2},  {0.374999017f, 4, 3},
      {0.184998989f, 100, 36}, {0.184999004f, 100, 37},
      {0.499999f, 2, 1},
      // A module's arm just short of its last song's end (not reached by a drag): no song beyond it.
      {0.49999997f, 4, 3},   {0.49999997f, 1, 0},
      {0.0f, 1, 0},          {0.499999f, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(songAfterReleaseAt(c.armAngle, c.songs), c.song) << c.armAngle << " of " << c.songs << " songs";
}

// Pressed at (200, 150), 0.17985317 about the pivot, and moved to (180, 160), 0.36172934: the arm
// turns on from 0.1 by the difference.
TEST_F(Controls, ArmDragFollowsThePointerAboutThePivotAndIsClamped) {
  makeCatalog(1, 4);
  player.armAngle = 0.1f;
  press(200, 150);
  EXPECT_EQ(player.grabAngle, 0.179853171f);
  moveTo(180, 160);
  EXPECT_EQ(player.armAngle, 0.281876177f);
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

// A press and release without a move restarts the song under the arm. Each frame rests the arm of
// song k of 6 at the float of k / 12, which for song 5 is 0.41666666, just below 5 / 12: the click
// keeps song 5, however often it is repeated, and keeps every other song too.
TEST_F(Controls, PressAndReleaseWithoutAMoveKeepsTheSong) {
  makeCatalog(1, 6);
  player.currentPackage->picture.radius = 115;
  for (std::int32_t song = 0; song < 6; ++song) {
    player.currentSong = song;
    for (int click = 0; click < 3; ++click) {
      composeFrame();
      press(200, 150);
      release(200, 150);
      EXPECT_EQ(player.currentSong, song) << "click " << click;
    }
  }
  player.currentSong = 5;
  composeFrame();
  EXPECT_EQ(player.armAngle, 0.416666657f);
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
  EXPECT_EQ(windowProc(player.mainWindow, WM_KEYDOWN, 'X', 0), 1);
  EXPECT_EQ(windowProc(player.mainWindow, 0x0102 /* WM_CHAR, which no backend sends */, 'x', 0), 0);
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

// Frame pacing: the schedule of frames at the display's rate, and how long the paced loop sleeps.
#include <gtest/gtest.h>

#include "app/frame_pacing.h"
#include "state/player_state.h"
#include "support/player_fixture.h"

namespace {

TEST(FramePacing, TheDisplaysRateOr60) {
  struct Case {
    std::int32_t reported;
    std::uint32_t hertz;
  } cases[] = {{0, 60}, {-1, 60}, {60, 60}, {75, 75}, {144, 144}, {1000, 1000}, {1001, 60}};
  for (const Case& c : cases) EXPECT_EQ(framePacingFor(c.reported).hertz, c.hertz) << c.reported;
}

// At 60 Hz frame k is due at 1000 k / 60 ms from the first, in whole milliseconds: 0, 16, 33, 50,
// 66, 83, 100; passes in between draw nothing.
TEST(FramePacing, AFrameADisplayRefresh) {
  FramePacing pacing = framePacingFor(60);
  struct Pass {
    std::uint32_t tick;
    bool due;
  } passes[] = {{1000, true},  {1000, false}, {1010, false}, {1015, false}, {1016, true},  {1020, false},
                {1032, false}, {1033, true},  {1050, true},  {1065, false}, {1066, true},  {1083, true},
                {1099, false}, {1100, true},  {1101, false}, {1116, true}};
  for (const Pass& p : passes) EXPECT_EQ(framePacingFrameDue(pacing, p.tick), p.due) << p.tick;
}

// A pass that comes more than a frame late (a slow pass, a window restored after a while) draws at
// once and starts the schedule again from there instead of drawing the missed frames in a row.
TEST(FramePacing, ALateFrameStartsTheScheduleAgain) {
  FramePacing pacing = framePacingFor(60);
  EXPECT_TRUE(framePacingFrameDue(pacing, 5000));
  EXPECT_TRUE(framePacingFrameDue(pacing, 5400));
  EXPECT_FALSE(framePacingFrameDue(pacing, 5401));
  EXPECT_FALSE(framePacingFrameDue(pacing, 5415));
  EXPECT_TRUE(framePacingFrameDue(pacing, 5416));
  EXPECT_FALSE(framePacingFrameDue(pacing, 5432));
  EXPECT_TRUE(framePacingFrameDue(pacing, 5433));
}

TEST(FramePacing, TheScheduleRunsOverTheTicksWrap) {
  FramePacing pacing = framePacingFor(60);
  EXPECT_TRUE(framePacingFrameDue(pacing, 0xFFFFFFF0u));
  EXPECT_FALSE(framePacingFrameDue(pacing, 0xFFFFFFFFu));
  EXPECT_TRUE(framePacingFrameDue(pacing, 0u));  // 0xFFFFFFF0 + 16
}

class PacedWait : public ::testing::Test {
 protected:
  void SetUp() override {
    freshScriptedPlayer();
    makeCatalogInMemory(1, 1);
  }
};

// Shown, the loop sleeps until the next frame; minimised, until the title's next step, which comes
// with the first pass more than 200 ms after the last; with nothing open, a quarter of a second.
TEST_F(PacedWait, UntilTheNextThingDue) {
  FramePacing pacing = framePacingFor(60);
  ASSERT_TRUE(framePacingFrameDue(pacing, 1000));
  EXPECT_EQ(framePacingWait(pacing, 1000), 16u);
  EXPECT_EQ(framePacingWait(pacing, 1005), 11u);
  EXPECT_EQ(framePacingWait(pacing, 1016), 0u);
  EXPECT_EQ(framePacingWait(pacing, 1030), 0u) << "a frame overdue";

  player.minimized = 1;
  player.lastMarqueeTick = 2000;
  EXPECT_EQ(framePacingWait(pacing, 2050), 151u);
  EXPECT_EQ(framePacingWait(pacing, 2201), 0u);

  player.minimized = 0;
  player.currentPackage = nullptr;
  EXPECT_EQ(framePacingWait(pacing, 3000), 250u);
}

}  // namespace

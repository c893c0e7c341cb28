// What the command line's options do to a run of the player: the scaled, centred window and its
// icon, the package opened first, the sound set-up's answer, the line for a folder without packages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/shell.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/captured_stderr.h"
#include "support/environment.h"
#include "support/fixtures.h"

namespace {

// Runs the whole player against a scripted window and an offline sound driver, then looks at the
// state it leaves behind. That state outlives a run, and SetUp happens once per test, so a test
// that runs the player again repeats the four reset calls first. The folder member is constructed
// before SetUp, so it exists by the time the skin is written.
class PlayerOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPlayerState();
    scriptedReset();
    soundReset();
    soundUseOfflineDriver();
    writeFile("system.dat", makeSkin());
  }
  void TearDown() override {
    soundReset();
    // The environment belongs to the process, so a value left here would reach the tests that run
    // afterwards.
    clearEnvironment("ZUNK_SOUND_SETUP");
  }
  // Runs the player for a few passes, then closes its window; returns the exit status.
  std::int32_t runBriefly(const PlayerOptions& options) {
    // The callback holds passes by reference, so it is only good until this function returns; the
    // next call registers a new one. Testing for exactly 3 asks for the close once, on the third
    // idle pass.
    int passes = 0;
    scriptedOnIdle([&] {
      if (++passes == 3) scriptedClose();
    });
    return playerMain(options);
  }
  std::int32_t openIndex() const {
    // A pointer difference gives the index, so currentPackage must point into the catalog's own
    // storage; a run that ended before opening a package leaves it null and must not come here.
    return static_cast<std::int32_t>(player.currentPackage - player.catalog.packages.data());
  }
  TemporaryFolder folder;
};

TEST(CentredClientRect, ScaledAreasAreCentredAsTheDesignCentresIt) {
  const struct {
    int width, height, scale, left, top;
  } cases[] = {{1024, 768, 1, 312, 234}, {1024, 768, 2, 112, 84}, {1920, 1080, 1, 760, 390},
               {2560, 1440, 2, 880, 420}, {3840, 2160, 3, 1320, 630}, {1023, 768, 2, 111, 84},
               {400, 300, 2, -200, -150}};
  // Each margin is half of what the area leaves over: at 1024 x 768 and scale 2, (1024 - 800) / 2
  // = 112 and (768 - 600) / 2 = 84. An odd remainder rounds down, 223 / 2 = 111, and an area
  // larger than the screen gets negative corners, (400 - 800) / 2 = -200, rather than being
  // clamped.
  for (const auto& c : cases) {
    const ClientRect r = centredClientRect(c.width, c.height, c.scale);
    EXPECT_EQ(r.left, c.left) << c.width << " " << c.scale;
    EXPECT_EQ(r.top, c.top) << c.height << " " << c.scale;
    EXPECT_EQ(r.right - r.left, 400 * c.scale);
    EXPECT_EQ(r.bottom - r.top, 300 * c.scale);
  }
}

TEST_F(PlayerOptionsTest, TheScaleSizesTheWindowAndTheIconIsSet) {
  ASSERT_TRUE(writePackageFile("a.znk", simplePackage(1)));
  const std::uint32_t icon[4] = {0xFF000000, 0xFF112233, 0x80445566, 0x00000000};
  PlayerOptions options;
  options.scale = 2;
  options.icon = icon;
  options.iconSize = 2;
  EXPECT_EQ(runBriefly(options), 0);
  EXPECT_EQ(scriptedRequestedScale(), 2);
  // The same rectangle as the 1024 x 768, scale 2 case above: 112 + 800 = 912 and 84 + 600 = 684.
  const ClientRect r = scriptedWindowRect();
  EXPECT_EQ(r.left, 112);
  EXPECT_EQ(r.top, 84);
  EXPECT_EQ(r.right, 912);
  EXPECT_EQ(r.bottom, 684);
  EXPECT_EQ(scriptedIcon(), std::vector<std::uint32_t>(icon, icon + 4));
  EXPECT_EQ(scriptedLastFrame().size(), 400u * 300u) << "the program still draws its 400 x 300 frame";

  resetPlayerState();
  scriptedReset();
  soundReset();
  soundUseOfflineDriver();
  EXPECT_EQ(runBriefly(PlayerOptions{}), 0);
  EXPECT_EQ(scriptedRequestedScale(), 0) << "left to the window layer";
  // 312 is (1024 - 400) / 2, so a requested scale of 0 ends up as a window of scale 1 here.
  EXPECT_EQ(scriptedWindowRect().left, 312);
  EXPECT_TRUE(scriptedIcon().empty());
}

TEST_F(PlayerOptionsTest, ANamedPackageGoesOnTheTurntableFirstAndItsSlotShows) {
  // Single-digit names make name order and number order agree, so the digit in a name is also its
  // expected index.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(writePackageFile("p" + std::to_string(i) + ".znk", simplePackage(1)));
  const struct {
    const char* name;
    // With p9.znk open, an offset of 2 puts it at place 9 - 2 = 7 of the strip, counted from zero,
    // while p3.znk needs no shift. A name that is not in the folder falls back to the first
    // package.
    std::int32_t open, stripOffset;
  } cases[] = {{"p3.znk", 3, 0}, {"p9.znk", 9, 2}, {"p0.znk", 0, 0}, {"gone.znk", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetPlayerState();
    scriptedReset();
    soundReset();
    soundUseOfflineDriver();
    PlayerOptions options;
    options.firstPackage = c.name;
    EXPECT_EQ(runBriefly(options), 0);
    EXPECT_EQ(openIndex(), c.open);
    EXPECT_EQ(player.stripOffset, c.stripOffset);
    EXPECT_STREQ(player.catalog.packages[0].fileName, "p0.znk") << "the catalog keeps its order";
    EXPECT_STREQ(player.catalog.packages[9].fileName, "p9.znk");
  }
}

TEST_F(PlayerOptionsTest, TheSoundOptionWinsOverTheEnvironment) {
  ASSERT_TRUE(writePackageFile("a.znk", simplePackage(1)));
  // The environment and the option give opposite answers, so the outcome shows which of them was
  // followed.
  setEnvironment("ZUNK_SOUND_SETUP", "default");
  PlayerOptions options;
  options.soundAnswer = "cancel";
  // Starting from -1 means the 0 expected below can only have come from the caught exit.
  std::int32_t status = -1;
  try {
    runBriefly(options);
    ADD_FAILURE() << "the player ran on after --sound=cancel";
  } catch (const ScriptedExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 0);
  // Still null, so the exit came before a package was opened.
  EXPECT_EQ(player.currentPackage, nullptr);

  // Without the option the environment answers again.
  resetPlayerState();
  scriptedReset();
  soundReset();
  soundUseOfflineDriver();
  setEnvironment("ZUNK_SOUND_SETUP", "cancel");
  EXPECT_THROW(runBriefly(PlayerOptions{}), ScriptedExit);
  resetPlayerState();
  scriptedReset();
  soundReset();
  soundUseOfflineDriver();
  clearEnvironment("ZUNK_SOUND_SETUP");
  EXPECT_EQ(runBriefly(PlayerOptions{}), 0);
}

TEST_F(PlayerOptionsTest, AFolderWithoutPackagesIsNamedThenTheRunEndsAsItDid) {
  PlayerOptions options;
  captureStderr();
  // Called directly, without the idle callback that closes the window, because this run has to end
  // by itself.
  EXPECT_EQ(playerMain(options), 0);
  EXPECT_EQ(capturedStderr(),
            "zunk: no packages (*.znk) in " + std::filesystem::current_path().string() + "\n");
  EXPECT_EQ(scriptedPresentCount(), 0);
  // The set-up title comes and goes before the end, so the sound set-up still takes place although
  // there is nothing to play.
  EXPECT_EQ(scriptedTitles(), (std::vector<std::string>{"ZUNK! Musicdisk", "", "Sound Setup In Progress...", "ZUNK! Musicdisk"}));

  resetPlayerState();
  scriptedReset();
  soundReset();
  soundUseOfflineDriver();
  // The message repeats the folder as it was given; only without the option does it show the
  // current path.
  options.folder = "some/disk";
  captureStderr();
  EXPECT_EQ(playerMain(options), 0);
  EXPECT_EQ(capturedStderr(), "zunk: no packages (*.znk) in some/disk\n");
}

}  // namespace

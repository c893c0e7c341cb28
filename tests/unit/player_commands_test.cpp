// The player's commands on real songs through the offline sound layer: the title each start gives,
// the desktop told by every command, and pause: silence in place, then on with the very samples an
// unpaused run has at that point, for a module and for a SID tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/player_commands.h"
#include "app/scene.h"
#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "data/catalog.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/captured_stderr.h"
#include "support/fixtures.h"
#include "support/offline_sound.h"
#include "support/player_fixture.h"
#include "support/sid_tunes.h"

namespace {

std::vector<std::uint8_t> media(const char* name) { return readFile(std::string(ZUNK_MEDIA_DIR) + "/" + name); }

int told = 0;
void countTelling() { ++told; }

class PlayerCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    freshScriptedPlayer();
    loadTestSkin();
    startOfflineSound();
    PackageContents modules, tunes, empty;
    modules.songs.push_back({PTR2, media("horizon.mod")});
    auto unnamed = media("horizon.mod");
    std::fill_n(unnamed.begin(), 20, 0);
    modules.songs.push_back({PTR2, unnamed});
    modules.songs.push_back({PTR2, media("horizon.mod")});
    tunes.songs.push_back({SIDP, media("consult.sid")});
    tunes.songs.push_back({SIDP, std::vector<std::uint8_t>(300, 0x41)});  // not a tune
    for (const auto& [name, contents] : {std::pair{"1.znk", modules}, {"2.znk", tunes}, {"3.znk", empty}})
      ASSERT_TRUE(writePackageFile(name, contents));
    scanPackages();
    // The third module says it is larger than a module may be: refused before anything is copied.
    player.catalog.packages[0].songSize[2] = moduleMaxLength + 1;
    player.songBuffer.assign(70000, 0);
    told = 0;
  }
  void TearDown() override {
    commandsTellDesktop(nullptr);
    stopPlayback();
    stopOfflineSound();
  }
  // Frames as the main loop hears them: the SID pump runs before each block is mixed.
  std::vector<std::int16_t> listen(int blocks) {
    std::vector<std::int16_t> heard;
    for (int i = 0; i < blocks; ++i) {
      pumpSidStream();
      const std::vector<std::int16_t> block = renderFrames(2048);
      heard.insert(heard.end(), block.begin(), block.end());
    }
    return heard;
  }
  TemporaryFolder folder;
};

TEST_F(PlayerCommands, EachStartTitlesWhatPlays) {
  const struct {
    std::int32_t package, song;
    const char* title;
  } cases[] = {{0, 0, "ZUNK! Musicdisk - beyond the horizon"},
               {0, 1, "ZUNK! Musicdisk - "},  // a module without a name
               {0, 2, "ZUNK! Musicdisk - "},  // refused: nothing plays
               {1, 0, "ZUNK! Musicdisk - SID"},
               {1, 1, "ZUNK! Musicdisk - SID"}};  // refused, it plays silence under the same title
  for (const auto& c : cases) {
    captureStderr();
    openPackage(c.package);
    playSong(c.song);
    capturedStderr();
    EXPECT_EQ(scriptedTitle(), c.title) << c.package << " " << c.song;
    EXPECT_STREQ(player.titleText, c.title) << c.package << " " << c.song;
  }
}

// Whatever changes what plays, the volume or the knob tells the desktop, whoever asked for it.
TEST_F(PlayerCommands, EveryCommandTellsTheDesktop) {
  openPackage(0);
  commandsTellDesktop(countTelling);
  const struct {
    const char* name;
    void (*run)();
  } commands[] = {
      {"openPackage", [] { openPackage(0); }}, {"playSong", [] { playSong(0); }},
      {"stepSong", [] { stepSong(+1); }},      {"playFirstSong", playFirstSong},
      {"pauseSong", pauseSong},                {"playAgain (resumes)", playAgain},
      {"playPause (pauses)", playPause},       {"playPause (resumes)", playPause},
      {"stopSong", stopSong},                  {"playAgain (starts)", playAgain},
      {"setVolume", [] { setVolume(20); }},    {"stepVolume", [] { stepVolume(+4); }},
      {"placeKnob", [] { placeKnob(250); }},   {"stepPackage", [] { stepPackage(+1); }},
  };
  for (const auto& c : commands) {
    told = 0;
    captureStderr();
    c.run();
    capturedStderr();
    EXPECT_GE(told, 1) << c.name << " did not tell the desktop";
  }
}

TEST_F(PlayerCommands, PauseHoldsAModuleToTheSample) {
  openPackage(0);
  const std::vector<std::int16_t> unpaused = listen(60);
  playSong(0);  // the same song from its start again
  std::vector<std::int16_t> heard = listen(25);
  pauseSong();
  EXPECT_EQ(player.paused, 1);
  composeFrame();
  const float arm = player.armAngle;
  const std::vector<std::int16_t> whilePaused = listen(30);
  EXPECT_TRUE(std::all_of(whilePaused.begin(), whilePaused.end(), [](std::int16_t s) { return s == 0; }))
      << "paused is silence";
  composeFrame();
  EXPECT_EQ(player.armAngle, arm) << "the arm holds where the song is";
  playAgain();
  EXPECT_EQ(player.paused, 0);
  const std::vector<std::int16_t> after = listen(35);
  heard.insert(heard.end(), after.begin(), after.end());
  ASSERT_EQ(heard.size(), unpaused.size());
  EXPECT_TRUE(heard == unpaused) << "resumed, the module goes on from the very sample where it paused";
  EXPECT_GT(rms(after), 500.0);
}

TEST_F(PlayerCommands, PauseHoldsASidTuneWhereItsEmulationWas) {
  openPackage(1);
  const std::vector<std::int16_t> unpaused = listen(60);
  playSong(0);
  std::vector<std::int16_t> heard = listen(25);
  playPause();
  EXPECT_EQ(player.paused, 1);
  EXPECT_EQ(sidPumpWaitMilliseconds(), sidPumpNoDeadline) << "nothing for the pump to do while paused";
  const std::vector<std::int16_t> whilePaused = listen(30);
  EXPECT_TRUE(std::all_of(whilePaused.begin(), whilePaused.end(), [](std::int16_t s) { return s == 0; }));
  playPause();
  EXPECT_EQ(player.paused, 0);
  const std::vector<std::int16_t> after = listen(35);
  heard.insert(heard.end(), after.begin(), after.end());
  ASSERT_EQ(heard.size(), unpaused.size());
  EXPECT_TRUE(heard == unpaused) << "resumed, the tune goes on with the samples that came next";
  EXPECT_GT(rms(after), 300.0);
}

// Pause holds only what plays; a command that starts a song starts it unpaused, and stop ends the pause.
TEST_F(PlayerCommands, PauseEndsWithTheSong) {
  openPackage(0);
  pauseSong();
  stepSong(+1);
  EXPECT_EQ(player.paused, 0);
  EXPECT_EQ(player.moduleActive, 1);
  pauseSong();
  stopSong();
  EXPECT_EQ(player.paused, 0);
  pauseSong();
  EXPECT_EQ(player.paused, 0) << "nothing plays, nothing to pause";
  playPause();
  EXPECT_EQ(player.moduleActive, 1) << "play/pause with nothing playing starts the song again";
  EXPECT_EQ(player.paused, 0);
}

}  // namespace

// Module playback through temp.mod, the choice of songs and packages, and the volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/player_commands.h"
#include "app/window_procedure.h"
#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "data/catalog.h"
#include "data/skin.h"
#include "platform/module_file.h"
#include "platform/sound.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/captured_stderr.h"
#include "support/fixtures.h"
#include "support/offline_sound.h"
#include "support/player_fixture.h"
#include "support/sid_tunes.h"

namespace {

std::vector<std::uint8_t> media(const char* name) { return readFile(std::string(ZUNK_MEDIA_DIR) + "/" + name); }

class ModulePlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    freshScriptedPlayer();
    loadTestSkin();
    startOfflineSound();
  }
  void TearDown() override {
    stopPlayback();
    stopOfflineSound();
  }
  // Writes the packages and reads them as the start-up does.
  void makeDisk(const std::vector<PackageContents>& packages) {
    for (std::size_t i = 0; i < packages.size(); ++i)
      ASSERT_TRUE(writePackageFile("p" + std::to_string(i) + ".znk", packages[i]));
    scanPackages();
  }
  double loudness(int frames = 8192) {
    pumpSidStream();
    return rms(renderFrames(frames));
  }
  TemporaryFolder folder;
};

// temp.mod is the player's own from the first song on, and each song rewrites it from its first byte:
// a shorter song after a longer one leaves nothing of the longer behind.
// The songs are a real module's first bytes, so that its header passes the sound layer's look.
TEST_F(ModulePlayback, CopiesTheSongToTempModExactly) {
  const auto module = media("centiped.s3m");
  for (std::size_t size : {std::size_t{4095}, std::size_t{8192}, std::size_t{1100}, std::size_t{10000}}) {
    const std::vector<std::uint8_t> body(module.begin(), module.begin() + static_cast<std::ptrdiff_t>(size));
    PackageContents c;
    c.songs.push_back({PTR2, std::vector<std::uint8_t>(33, 0xEE)});
    c.songs.push_back({FTR2, body});
    ASSERT_TRUE(writePackageFile("copy.znk", c));
    captureStderr();
    startModuleSong("copy.znk", 20 + 33 + 20, static_cast<std::int32_t>(size));
    capturedStderr();
    EXPECT_EQ(readFile("temp.mod"), body) << size;
    stopModuleSong();
  }
}

// What is not a module is refused on its first bytes, before anything is written: a sparse package's
// 64 MiB of zeros declared as a module made 64 MiB of writes (and twice that read) at every switch.
TEST_F(ModulePlayback, WhatIsNotAModuleIsRefusedBeforeAnythingIsWritten) {
  const auto tune = media("consult.sid");
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> song;
    std::int64_t sparseTo;  // the file made this long with zeros, without writing them
  } cases[] = {
      {"64 MiB of zeros in a sparse package", {}, (64 << 20) + 20},
      {"5000 bytes of one value", std::vector<std::uint8_t>(5000, 0x11), 0},
      {"a SID tune", tune, 0},
      {"one byte", {0x4d}, 0},
      {"nothing", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> file(20, 0x22);
    file.insert(file.end(), c.song.begin(), c.song.end());
    writeFile("junk.znk", file);
    if (c.sparseTo) std::filesystem::resize_file("junk.znk", static_cast<std::uintmax_t>(c.sparseTo));
    const std::int32_t length = static_cast<std::int32_t>(c.sparseTo ? c.sparseTo - 20 : static_cast<std::int64_t>(c.song.size()));
    captureStderr();
    const bool started = startModuleSong("junk.znk", 20, length);
    const std::string said = capturedStderr();
    EXPECT_FALSE(started);
    EXPECT_EQ(said, "zunk: junk.znk: module at 20: not a module that can be played; nothing plays\n");
    EXPECT_FALSE(fileExists("temp.mod")) << "a copy was made";
    EXPECT_EQ(player.moduleActive, 0);
    stopModuleSong();
  }
  // A module after them plays as ever.
  const auto module = media("centiped.s3m");
  std::vector<std::uint8_t> file(20, 0x22);
  file.insert(file.end(), module.begin(), module.end());
  writeFile("good.znk", file);
  captureStderr();
  startModuleSong("good.znk", 20, static_cast<std::int32_t>(module.size()));
  EXPECT_EQ(capturedStderr(), "");
  EXPECT_EQ(readFile("temp.mod"), module);
  EXPECT_EQ(player.moduleActive, 1);
}

// A length that runs past the file's end copies what is there, no more.
TEST_F(ModulePlayback, CopiesOnlyWhatTheFileHolds) {
  writeFile("short.znk", std::vector<std::uint8_t>(5000, 0x11));
  captureStderr();
  startModuleSong("short.znk", 1000, 1 << 20);
  const std::string said = capturedStderr();
  EXPECT_EQ(readFile("temp.mod").size(), 4000u);
  EXPECT_NE(said.find("short.znk"), std::string::npos);
}

// A module larger than 64 MiB is refused before anything is copied: a sparse package of a few KB
// may declare 2 GB, which would otherwise all go to temp.mod.
TEST_F(ModulePlayback, ModuleLargerThanTheCapIsRefused) {
  // A module's header at 20, so that the song at the cap passes the look at its header.
  std::vector<std::uint8_t> huge(20, 0x11);
  const auto module = media("centiped.s3m");
  huge.insert(huge.end(), module.begin(), module.begin() + 4980);
  writeFile("huge.znk", huge);
  for (const std::int32_t length : {64 << 20, (64 << 20) + 1, 2000000000}) {
    captureStderr();
    startModuleSong("huge.znk", 20, length);
    const std::string said = capturedStderr();
    const bool refused = length > (64 << 20);
    // At the cap the copy begins and stops at the end of the little file.
    EXPECT_NE(said.find(refused ? "bytes, more than the 64 MiB a module may have" : "cut short"), std::string::npos)
        << length << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    if (refused) {
      EXPECT_FALSE(fileExists("temp.mod")) << length;
    }
    EXPECT_EQ(player.moduleActive, 0);
    // The copy goes as at shutdown (a file removed by name while the player holds it open lingers
    // on Windows until it is closed).
    moduleFileRemove();
  }
}

TEST_F(ModulePlayback, MissingPackageFileStartsNothing) {
  captureStderr();
  startModuleSong("gone.znk", 20, 1000);
  const std::string said = capturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
  EXPECT_EQ(player.moduleActive, 0);
  EXPECT_FALSE(fileExists("temp.mod"));
  setVolume(10);  // reaches the stream branch, harmlessly
}

TEST_F(ModulePlayback, TitleCarriesTheModulesName) {
  PackageContents c;
  c.songs.push_back({PTR2, media("horizon.mod")});
  auto unnamed = media("horizon.mod");
  std::fill_n(unnamed.begin(), 20, 0);
  c.songs.push_back({PTR2, unnamed});
  makeDisk({c});
  openPackage(0);
  EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - beyond the horizon");
  EXPECT_EQ(player.moduleActive, 1);
  EXPECT_GT(loudness(), 500.0);
  playSong(1);
  EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - ");
  EXPECT_EQ(player.currentSong, 1);
}

TEST_F(ModulePlayback, VolumeFollowsTheKnob) {
  const struct {
    float y;
    std::int32_t volume;
  } table[] = {{196, 64}, {197, 63}, {200, 61}, {241, 32}, {284, 1}, {285, 0}, {286, 0}};
  for (const auto& row : table) {
    player.knobSprite.y = row.y;
    EXPECT_EQ(volumeFromKnob(), row.volume) << row.y;
  }
  // Every knob position gives floor((286 - y) * 64 / 90).
  for (int y = 196; y <= 286; ++y) {
    player.knobSprite.y = static_cast<float>(y);
    EXPECT_EQ(volumeFromKnob(), (286 - y) * 64 / 90) << y;
  }
}

// A knob move changes the module's volume while a module plays and the stream's while a SID tune does.
TEST_F(ModulePlayback, KnobMovesReachWhateverPlays) {
  PackageContents modules, tunes;
  modules.songs.push_back({PTR2, media("horizon.mod")});
  tunes.songs.push_back({SIDP, toneTune({440.0}, 1)});
  makeDisk({modules, tunes});
  for (int package = 0; package < 2; ++package) {
    openPackage(package);
    EXPECT_GT(loudness(), 300.0) << package;
    windowProc(player.mainWindow, WM_LBUTTONDOWN, 0, 200 << 16 | 320);
    windowProc(player.mainWindow, WM_MOUSEMOVE, 0, 290 << 16 | 320);
    EXPECT_EQ(player.volume, 0);
    renderFrames(4096);  // let a volume change settle
    EXPECT_EQ(loudness(), 0.0) << package;
    windowProc(player.mainWindow, WM_MOUSEMOVE, 0, 196 << 16 | 320);
    windowProc(player.mainWindow, WM_LBUTTONUP, 0, 196 << 16 | 320);
    EXPECT_EQ(player.volume, 64);
    EXPECT_GT(loudness(), 300.0) << package;
  }
}

// Each new song starts at the knob's volume.
TEST_F(ModulePlayback, SongsStartAtTheKnobsVolume) {
  PackageContents c;
  c.songs.push_back({PTR2, media("horizon.mod")});
  c.songs.push_back({SIDP, toneTune({440.0}, 1)});
  makeDisk({c});
  player.knobSprite.y = 286;
  openPackage(0);
  EXPECT_EQ(player.volume, 0);
  EXPECT_EQ(loudness(), 0.0);
  playSong(1);
  EXPECT_EQ(loudness(), 0.0);
  player.knobSprite.y = 196;
  playSong(1);
  EXPECT_GT(loudness(), 300.0);
}

TEST_F(ModulePlayback, SongBeyondTheLastStopsTheMusic) {
  PackageContents c;
  c.songs.push_back({PTR2, media("horizon.mod")});
  makeDisk({c});
  openPackage(0);
  playSong(1);
  EXPECT_EQ(player.moduleActive, 0);
  EXPECT_EQ(player.sidActive, 0);
  EXPECT_EQ(player.currentSong, 0);
  EXPECT_EQ(loudness(), 0.0);
}

TEST_F(ModulePlayback, OpenPackageBeyondTheCatalogChangesNothing) {
  PackageContents c;
  c.songs.push_back({PTR2, media("horizon.mod")});
  makeDisk({c, c});
  openPackage(1);
  Package* open = player.currentPackage;
  openPackage(2);
  openPackage(100);
  EXPECT_EQ(player.currentPackage, open);
  EXPECT_EQ(player.moduleActive, 1);
  EXPECT_GT(loudness(), 300.0);
}

TEST_F(ModulePlayback, PackageWithoutSongsStopsPlaybackButLiesOnTheTurntable) {
  PackageContents modules;
  modules.songs.push_back({PTR2, media("horizon.mod")});
  PackageContents empty;
  empty.picture = solidPicture(0x00123456);
  makeDisk({modules, empty});
  openPackage(0);
  player.catalog.packages[1].picture.x = 87;
  player.catalog.packages[1].picture.radius = 22;
  player.catalog.packages[1].picture.pivotX = 0.5f;
  openPackage(1);
  EXPECT_EQ(player.moduleActive, 0);
  EXPECT_EQ(loudness(), 0.0);
  const Sprite& p = player.currentPackage->picture;
  EXPECT_EQ(p.x, 116.0f);
  EXPECT_EQ(p.y, 172.0f);
  EXPECT_EQ(p.radius, 115.0f);
  EXPECT_EQ(p.pivotX, 0.0f);
  EXPECT_EQ(p.pivotY, 0.0f);
}

TEST_F(ModulePlayback, ModulesLoopForEver) {
  PackageContents c;
  c.songs.push_back({ITR2, media("bigmarch.it")});
  makeDisk({c});
  openPackage(0);
  ASSERT_GT(player.moduleInfo.songLength, 0u);
  // Far longer than the song: it never ends by itself and its order keeps within the song.
  double quietest = 1e9;
  for (int second = 0; second < 240; ++second) {
    const auto part = renderFrames(44100);
    MIDASgetPlayStatus(player.modulePlayHandle, &player.playStatus);
    ASSERT_LT(player.playStatus.position, player.moduleInfo.songLength);
    if (second % 20 == 19) quietest = std::min(quietest, rms(part));
  }
  EXPECT_GT(quietest, 50.0);
  EXPECT_EQ(player.moduleActive, 1);
}

}  // namespace

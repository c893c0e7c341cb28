// The SID emulator on its worker thread: healthy tunes play exactly as rendered while songs switch
// quickly, and a tune whose 6502 code never returns (in its init or later in its play routine)
// leaves the player running: its song plays silence, one line on stderr says so, later SID songs
// play silence too, modules still play, and the process still ends with status 0.
//
// Each case runs in a child process of its own with a time limit: a player that freezes on such a
// tune fails the case instead of freezing the suite, and a stuck emulator, which stays stuck for
// the rest of its process, cannot reach the other cases. Built with -DZUNK_TSAN=ON this is the
// race check of the main thread against the worker.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "app/controls.h"
#include "app/player_state.h"
#include "app/shell.h"
#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "platform/sound.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "support/fixtures.h"
#include "support/offline_sound.h"
#include "support/sid_tunes.h"

namespace {

using Clock = std::chrono::steady_clock;

// How a child ends once its case has run: at once, or through exit() with every static destructor
// (the emulator's engine among them), as the player's own process ends.
enum class ChildEnd { Immediately, ThroughExit };

// Runs `scenario` in a forked child and fails if it fails, crashes, or is still running after
// `limitSeconds` (then it is killed). The parent must not have started the emulator's worker.
void runInChild(const std::function<void()>& scenario, ChildEnd end = ChildEnd::Immediately, int limitSeconds = 30) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  ASSERT_GE(child, 0) << "fork failed";
  if (child == 0) {
    scenario();
    const int status = testing::Test::HasFailure() ? 1 : 0;
    std::fflush(stdout);
    std::fflush(stderr);
    if (end == ChildEnd::ThroughExit) std::exit(status);
    _exit(status);
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limitSeconds);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the case froze: still running after " << limitSeconds << " s";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the case crashed with signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed (its messages are above)";
}

// One package per tune, "p0.znk", "p1.znk", ..., read as the start-up reads them; the offline driver.
class SidWorker : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPlayerState();
    scriptedReset();
    player.mainWindow = windowCreate(ClientRect{0, 0, 400, 300}, "", windowProc);
    startOfflineSound();
  }
  void TearDown() override { stopOfflineSound(); }
  void makeDisk(const std::vector<std::vector<std::uint8_t>>& tunes, bool withModule = false) {
    for (std::size_t i = 0; i < tunes.size(); ++i) {
      PackageContents c;
      c.songs.push_back({SIDP, tunes[i]});
      ASSERT_TRUE(writePackageFile("p" + std::to_string(i) + ".znk", c));
    }
    if (withModule) {
      PackageContents c;
      c.songs.push_back({PTR2, readFile(std::string(ZUNK_MEDIA_DIR) + "/horizon.mod")});
      ASSERT_TRUE(writePackageFile("p" + std::to_string(tunes.size()) + ".znk", c));
    }
    scanPackages();
  }
  // The package's first song; what the player said on stderr meanwhile.
  std::string openCapturing(int package) {
    testing::internal::CaptureStderr();
    openPackage(package);
    return testing::internal::GetCapturedStderr();
  }
  // Pumps and pulls one block of the stream's sound, as a stream playing in real time would.
  std::vector<std::int16_t> nextBlock() {
    EXPECT_TRUE(sidAwaitRenders());
    pumpSidStream();
    return renderFrames(8192);
  }
  TemporaryFolder folder;
};

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Fed blocks are the rendered ones, in ring order, while songs start and stop between pumps that
// leave renders still running on the worker; every start sounds its own tune from its first block.
TEST_F(SidWorker, SwitchingWhileTheWorkerRendersKeepsEachSongIntact) {
  runInChild([&] {
    makeDisk({toneTune({440.0}, 1), toneTune({1000.0}, 1), toneTune({250.0}, 1)});
    const double pitches[] = {440.0, 1000.0, 250.0};
    for (int round = 0; round < 12; ++round) {
      const int package = round % 3;
      EXPECT_EQ(openCapturing(package), "") << round;
      MIDASsetStreamVolume(player.streamHandle, 64);
      ASSERT_EQ(sidRingOffset(), 0);
      // The first pump feeds block 0, which startSidSong has rendered before it returned.
      const auto* block0 = reinterpret_cast<const std::int16_t*>(sidRingBlock(0));
      const std::vector<std::int16_t> expected(block0, block0 + 8192);
      pumpSidStream();
      const auto first = renderFrames(8192);
      for (int i = 0; i < 8192; ++i) ASSERT_EQ(first[static_cast<std::size_t>(2 * i)], expected[static_cast<std::size_t>(i)]) << round;
      EXPECT_NEAR(zeroCrossingFrequency(first, player.mixRate), pitches[package], 10.0) << round;
      // Pumps without waiting: the stop below comes while the worker may still render.
      for (int k = 0; k < round % 4; ++k) {
        pumpSidStream();
        renderFrames(8192);
      }
      if (round % 2 == 1) playSong(1);  // beyond the last song: stops and starts nothing
    }
    stopPlayback();
    ASSERT_TRUE(sidAwaitRenders());
  });
}

// Long playback through the worker: every block sounds the tune, the ring wraps round many times.
TEST_F(SidWorker, ARealTunePlaysOnThroughTheWorker) {
  runInChild([&] {
    makeDisk({readFile(std::string(ZUNK_MEDIA_DIR) + "/consult.sid")});
    EXPECT_EQ(openCapturing(0), "");
    MIDASsetStreamVolume(player.streamHandle, 64);
    int silentBlocks = 0;
    for (int b = 0; b < 40; ++b) {
      EXPECT_EQ(sidRingOffset(), (b % 4) * 16384) << b;
      if (rms(nextBlock()) < 50.0) ++silentBlocks;
    }
    EXPECT_LE(silentBlocks, 2);
    stopPlayback();
  });
}

// init is "JMP $1000": starting the song returns, the title is set, the stream plays silence.
TEST_F(SidWorker, ATuneWhoseInitNeverReturnsPlaysSilence) {
  runInChild(
      [&] {
        makeDisk({initNeverReturnsTune(), toneTune({440.0}, 1)}, true);
        const std::string said = openCapturing(0);
        EXPECT_EQ(lines(said), 1) << said;
        EXPECT_NE(said.find("p0.znk: song at 20"), std::string::npos) << said;
        EXPECT_NE(said.find("never returns"), std::string::npos) << said;
        EXPECT_EQ(player.sidActive, 1);
        EXPECT_NE(player.streamHandle, 0u);
        EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - SID");
        MIDASsetStreamVolume(player.streamHandle, 64);
        for (int b = 0; b < 6; ++b) {
          EXPECT_EQ(sidRingOffset(), (b % 4) * 16384) << b;
          pumpSidStream();
          EXPECT_EQ(MIDASgetStreamBytesBuffered(player.streamHandle), 16384u) << b;
          EXPECT_EQ(rms(renderFrames(8192)), 0.0) << b;
        }
        // A healthy tune after it cannot play either: the one emulator of the process is taken.
        const std::string later = openCapturing(1);
        EXPECT_EQ(lines(later), 1) << later;
        EXPECT_NE(later.find("p1.znk: song at 20"), std::string::npos) << later;
        EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - SID");
        MIDASsetStreamVolume(player.streamHandle, 64);
        pumpSidStream();
        EXPECT_EQ(rms(renderFrames(8192)), 0.0);
        // Modules play on.
        EXPECT_EQ(openCapturing(2), "");
        EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - beyond the horizon");
        EXPECT_GT(rms(renderFrames(8192)), 300.0);
        stopPlayback();
      },
      ChildEnd::ThroughExit);
}

// The play routine loops for ever at its 600th call, some 12 s into the song: the song plays until
// then, the stream runs dry while the pump keeps the loop going, and after a second without the
// block it needs the pump gives the worker up and feeds silence.
TEST_F(SidWorker, ATuneThatStopsReturningLaterFallsSilent) {
  runInChild(
      [&] {
        makeDisk({playStopsReturningTune(440.0, 600), toneTune({440.0}, 1)});
        EXPECT_EQ(openCapturing(0), "");
        MIDASsetStreamVolume(player.streamHandle, 64);
        int soundingBlocks = 0;
        testing::internal::CaptureStderr();
        for (int b = 0; b < 200 && sidAwaitRenders(); ++b) {
          pumpSidStream();
          if (rms(renderFrames(8192)) > 1000.0) ++soundingBlocks;
        }
        EXPECT_GT(soundingBlocks, 40);  // the ten seconds and more before the hang
        EXPECT_LT(soundingBlocks, 200);
        // The worker is stuck in the render of the block just fed; the three after it were
        // rendered before and still play. Then the stream runs dry until the pump gives up.
        int blocksAfterTheHang = 0;
        bool ranDry = false;
        double firstAfterDry = -1.0;
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(20);
        while (firstAfterDry < 0.0 && Clock::now() < giveUp) {
          pumpSidStream();
          if (MIDASgetStreamBytesBuffered(player.streamHandle) == 0) {
            ranDry = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
          }
          const double level = rms(renderFrames(8192));
          if (ranDry) firstAfterDry = level;
          else ++blocksAfterTheHang;
        }
        EXPECT_EQ(blocksAfterTheHang, 3);
        EXPECT_EQ(firstAfterDry, 0.0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lines(said), 1) << said;
        EXPECT_NE(said.find("p0.znk: song at 20"), std::string::npos) << said;
        EXPECT_NE(said.find("never returns"), std::string::npos) << said;
        pumpSidStream();
        EXPECT_EQ(MIDASgetStreamBytesBuffered(player.streamHandle), 16384u);
        EXPECT_EQ(rms(renderFrames(8192)), 0.0);
        // Stopping does not wait for the worker; the next SID song plays silence with a line.
        const std::string later = openCapturing(1);
        EXPECT_EQ(lines(later), 1) << later;
        EXPECT_NE(later.find("p1.znk"), std::string::npos) << later;
        MIDASsetStreamVolume(player.streamHandle, 64);
        pumpSidStream();
        EXPECT_EQ(rms(renderFrames(8192)), 0.0);
        stopPlayback();
      },
      ChildEnd::ThroughExit);
}

// The whole player on such a tune: the main loop keeps presenting frames, closing the window
// ends it, temp.mod is gone and the status is 0.
TEST_F(SidWorker, TheWindowStaysAliveOnAStuckTune) {
  runInChild(
      [&] {
        stopOfflineSound();
        resetPlayerState();
        scriptedReset();
        soundUseOfflineDriver();
        writeFile("system.dat", makeSkin());
        PackageContents stuck;
        stuck.songs.push_back({SIDP, initNeverReturnsTune()});
        stuck.picture = solidPicture(0x00445566);
        ASSERT_TRUE(writePackageFile("a.znk", stuck));
        int idlePasses = 0;
        std::int64_t presentsAtTheStart = -1;
        scriptedOnIdle([&] {
          if (++idlePasses == 1) presentsAtTheStart = scriptedPresentCount();
          if (idlePasses == 50) scriptedClose();
        });
        testing::internal::CaptureStderr();
        EXPECT_EQ(playerMain(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lines(said), 1) << said;
        EXPECT_EQ(scriptedTitles().back(), "ZUNK! Musicdisk - SID");
        EXPECT_GE(scriptedPresentCount() - presentsAtTheStart, 45);
        EXPECT_FALSE(fileExists("temp.mod"));
      },
      ChildEnd::ThroughExit);
}

}  // namespace

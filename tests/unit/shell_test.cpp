// The shell: the centred window, start-up in order, the main loop's title scrolling, shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/shell.h"
#include "app/window_procedure.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/captured_stderr.h"
#include "support/environment.h"
#include "support/fixtures.h"
#include "support/offline_sound.h"
#include "support/player_fixture.h"
#include "support/sid_tunes.h"

namespace {

TEST(Shell, ClientAreaIsCentred) {
  struct Case {
    int width, height, left, top;
  } cases[] = {{1024, 768, 312, 234}, {1023, 768, 311, 234}, {400, 300, 0, 0}, {399, 299, 0, 0}, {1920, 1080, 760, 390}};
  for (const Case& c : cases) {
    const ClientRect r = centredClientRect(c.width, c.height);
    EXPECT_EQ(r.left, c.left) << c.width;
    EXPECT_EQ(r.top, c.top) << c.height;
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
  }
}

class Marquee : public ::testing::Test {
 protected:
  void SetUp() override { freshScriptedPlayer(); }
  void minimiseAt(std::uint32_t tick, const char* title) {
    std::snprintf(player.titleText, titleSize, "%s", title);
    scriptedSetTick(tick);
    windowProc(player.mainWindow, WM_ACTIVATE, std::uintptr_t{1} << 16, 0);
  }
  // One pass of the loop at `tick`; returns the title afterwards.
  std::string passAt(std::uint32_t tick) {
    scriptedSetTick(tick);
    scrollMarquee();
    return scriptedTitle();
  }
};

TEST_F(Marquee, ActivationBuildsTheMarqueeAndRestoresTheTitle) {
  minimiseAt(1000, "abcd");
  EXPECT_STREQ(player.marqueeText, "abcd abcd");
  EXPECT_EQ(scriptedTitle(), "abcd");
  EXPECT_EQ(player.minimized, 1);
  EXPECT_EQ(player.activationTick, 1000u);
  EXPECT_EQ(player.lastMarqueeTick, 1000u);
  windowProc(player.mainWindow, WM_ACTIVATE, 1, 0);
  EXPECT_EQ(player.minimized, 0);
}

TEST_F(Marquee, EmptyTitleGivesASingleBlank) {
  minimiseAt(0, "");
  EXPECT_STREQ(player.marqueeText, " ");
  EXPECT_EQ(scriptedTitle(), "");
  EXPECT_EQ(passAt(500), " ");  // half is 0: the offset stays 0
}

TEST_F(Marquee, StepsOneCharacterEvery200Milliseconds) {
  minimiseAt(10000, "abcd");
  const std::vector<std::string> expected = {"bcd abcd", "cd abcd", "d abcd", "abcd abcd", "bcd abcd"};
  for (std::size_t step = 0; step < expected.size(); ++step)
    EXPECT_EQ(passAt(10000 + 201 * static_cast<std::uint32_t>(step + 1)), expected[step]) << step;
}

TEST_F(Marquee, AtMostOneChangePer200Milliseconds) {
  minimiseAt(5000, "abcd");
  const std::size_t before = scriptedTitles().size();
  passAt(5150);
  passAt(5200);
  EXPECT_EQ(scriptedTitles().size(), before);  // 200 ms or less since the activation: no step
  passAt(5201);
  EXPECT_EQ(scriptedTitles().size(), before + 1);
  passAt(5350);
  passAt(5401);
  EXPECT_EQ(scriptedTitles().size(), before + 1);
  passAt(5402);
  EXPECT_EQ(scriptedTitles().size(), before + 2);
}

// Steps are counted from the activation, so a slow pass skips positions.
TEST_F(Marquee, SlowPassesSkipPositions) {
  minimiseAt(0, "abcdefgh");
  EXPECT_EQ(passAt(1000), "fgh abcdefgh");
}

TEST_F(Marquee, ShowsThirtyCharactersOfALongTitle) {
  const std::string title = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  minimiseAt(0, title.c_str());
  EXPECT_EQ(passAt(201), (title + " " + title).substr(1, 30));
  // An over-long title is cut to the buffers, never past them.
  const std::string huge(150, 'z');
  minimiseAt(0, huge.c_str());
  EXPECT_EQ(std::strlen(player.marqueeText), static_cast<std::size_t>(titleSize - 1));
  EXPECT_EQ(passAt(201).size(), 30u);
}

class Session : public OfflineSessionTest {
 protected:
  TemporaryFolder folder;
};

// Paced, a pass takes every message pending before it draws: a knob dragged to the bottom in one
// burst of messages shows at the bottom in the very next frame. Then, with the clock moved only by
// the loop's sleeps, a display of 50 Hz gets exactly 50 frames a second, one a pass.
TEST_F(Session, ThePacedLoopTakesEveryMessageAndDrawsOnceARefresh) {
  writeFile("system.dat", makeSkin());
  ASSERT_TRUE(writePackageFile("a.znk", simplePackage(1)));
  scriptedSetRefreshRate(50);
  int idle = 0;
  std::int64_t presentsBefore = 0, passesInASecond = 0, framesInASecond = 0;
  std::uint32_t secondStart = 0;
  scriptedOnIdle([&] {
    ++idle;
    if (idle == 3) {
      presentsBefore = scriptedPresentCount();
      scriptedPointer(WM_LBUTTONDOWN, 320, 200);
      scriptedPointer(WM_MOUSEMOVE, 320, 250);
      scriptedPointer(WM_MOUSEMOVE, 320, 290);
    } else if (idle == 4) {
      EXPECT_EQ(scriptedPresentCount(), presentsBefore) << "the same pass, before it draws";
      EXPECT_EQ(player.volume, 0) << "all three messages taken";
    } else if (idle == 5) {
      EXPECT_EQ(scriptedPresentCount(), presentsBefore + 1);
      EXPECT_EQ(scriptedLastFrame()[286 * 400 + 323], SkinColours{}.knob) << "the knob at the bottom in the next frame";
      scriptedPointer(WM_LBUTTONUP, 320, 290);
      secondStart = windowTickCount();
      framesInASecond = -scriptedPresentCount();
    } else if (idle > 5) {
      ++passesInASecond;
      if (windowTickCount() - secondStart >= 1000) {
        framesInASecond += scriptedPresentCount();
        scriptedClose();
      }
    }
  });
  EXPECT_EQ(playerMain(), 0);
  EXPECT_EQ(framesInASecond, 50);
  EXPECT_EQ(passesInASecond, 51) << "each pass drew one frame and slept until the next";
}

// Unpaced, a pass takes one message and draws a frame whatever the clock says.
TEST_F(Session, TheUnpacedLoopTakesOneMessageAndDrawsEveryPass) {
  writeFile("system.dat", makeSkin());
  ASSERT_TRUE(writePackageFile("a.znk", simplePackage(1)));
  int idle = 0;
  std::int64_t presentsBefore = 0;
  scriptedOnIdle([&] {
    ++idle;
    if (idle == 3) {
      presentsBefore = scriptedPresentCount();
      scriptedPointer(WM_LBUTTONDOWN, 320, 200);
      scriptedPointer(WM_MOUSEMOVE, 320, 250);
      scriptedPointer(WM_MOUSEMOVE, 320, 290);
    } else if (idle == 4) {
      EXPECT_EQ(scriptedPresentCount(), presentsBefore + 3) << "three passes, a message and a frame each";
      EXPECT_EQ(scriptedWaitCount(), 0) << "no sleep";
    } else if (idle == 10) {
      EXPECT_EQ(scriptedPresentCount(), presentsBefore + 9);
      scriptedClose();
    }
  });
  PlayerOptions options;
  options.unpaced = true;
  EXPECT_EQ(playerMain(options), 0);
}

TEST_F(Session, StartsUpInOrderAndShutsDownWhenClosed) {
  writeFile("system.dat", makeSkin());
  ASSERT_TRUE(writePackageFile("a.znk", simplePackage(1)));
  ASSERT_TRUE(writePackageFile("b.znk", simplePackage(2)));
  writeFile("temp.mod", {1, 2, 3});
  int idlePasses = 0;
  scriptedOnIdle([&] {
    if (++idlePasses == 5) scriptedClose();
  });
  EXPECT_EQ(playerMain(), 0);
  const std::vector<std::string> start(scriptedTitles().begin(), scriptedTitles().begin() + 6);
  EXPECT_EQ(start, (std::vector<std::string>{"ZUNK! Musicdisk", "", "Processing a.znk", "Processing b.znk",
                                             "Sound Setup In Progress...", "ZUNK! Musicdisk"}));
  EXPECT_EQ(scriptedWindowRect().left, 312);
  EXPECT_EQ(scriptedWindowRect().top, 234);
  EXPECT_EQ(player.currentPackage, &player.catalog.packages[0]);
  EXPECT_GE(scriptedPresentCount(), 4);
  // A temp.mod the player did not make (an earlier run's) is not the player's to write or delete.
  EXPECT_EQ(readFile("temp.mod"), (std::vector<std::uint8_t>{1, 2, 3}));
}

std::vector<std::uint8_t> media(const char* name) { return readFile(std::string(ZUNK_MEDIA_DIR) + "/" + name); }

// Start-up with real songs: every title in order up to the first package's first song, which
// sounds from the first passes on; closing stops it, closes the audio library, deletes temp.mod
// and returns 0.
struct FirstSong {
  const char* song;
  SongKind kind;
  const char* title;
};

class StartUpWithRealSongs : public Session, public ::testing::WithParamInterface<FirstSong> {};

TEST_P(StartUpWithRealSongs, StartsTheFirstSongAndEndsCleanly) {
  const FirstSong& c = GetParam();
  writeFile("system.dat", makeSkin());
  PackageContents first, second;
  first.songs.push_back({c.kind, media(c.song)});
  first.picture = solidPicture(0x00203040);
  second.songs.push_back({SIDP, media("consult.sid")});
  second.songs.push_back({ITR2, media("bigmarch.it")});
  ASSERT_TRUE(writePackageFile("a.znk", first));
  ASSERT_TRUE(writePackageFile("b.znk", second));
  int idlePasses = 0;
  bool tempModWhilePlaying = false;
  std::vector<std::int16_t> sound;
  scriptedOnIdle([&] {
    ++idlePasses;
    if (idlePasses >= 2 && idlePasses <= 4) {
      // What the pump fed the pass before, or the module's own frames.
      const auto part = renderFrames(8192);
      sound.insert(sound.end(), part.begin(), part.end());
    }
    if (idlePasses == 2) tempModWhilePlaying = fileExists("temp.mod");
    if (idlePasses == 6) scriptedClose();
  });
  EXPECT_EQ(playerMain(), 0);
  EXPECT_EQ(scriptedTitles(), (std::vector<std::string>{"ZUNK! Musicdisk", "", "Processing a.znk", "Processing b.znk",
                                                        "Sound Setup In Progress...", "ZUNK! Musicdisk", c.title}));
  EXPECT_GT(rms(sound), 300.0);
  EXPECT_EQ(tempModWhilePlaying, c.kind != SIDP);
  EXPECT_FALSE(fileExists("temp.mod"));
  EXPECT_EQ(player.moduleActive, 0);
  EXPECT_EQ(player.sidActive, 0);
  EXPECT_EQ(soundActiveDriver(), SoundDriverKind::None);
}

INSTANTIATE_TEST_SUITE_P(Songs, StartUpWithRealSongs,
                         ::testing::Values(FirstSong{"horizon.mod", PTR2, "ZUNK! Musicdisk - beyond the horizon"},
                                           FirstSong{"consult.sid", SIDP, "ZUNK! Musicdisk - SID"}));

// Cancel in the sound set-up: the process ends at once with status 0, before any song plays and
// without any of the shutdown steps, so a temp.mod of an earlier run is left as it was.
TEST_F(Session, CancelledSoundSetupEndsBeforeAnySongPlays) {
  writeFile("system.dat", makeSkin());
  PackageContents c;
  c.songs.push_back({PTR2, media("horizon.mod")});
  c.picture = solidPicture(0x00203040);
  ASSERT_TRUE(writePackageFile("a.znk", c));
  writeFile("temp.mod", {1, 2, 3});
  setEnvironment("ZUNK_SOUND_SETUP", "cancel");
  scriptedOnIdle([] { scriptedClose(); });  // ends a player that went on regardless
  std::int32_t status = -1;
  try {
    playerMain();
    ADD_FAILURE() << "the player ran on after the set-up was cancelled";
  } catch (const ScriptedExit& exit) {
    status = exit.status;
  }
  clearEnvironment("ZUNK_SOUND_SETUP");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(scriptedTitles(), (std::vector<std::string>{"ZUNK! Musicdisk", "", "Processing a.znk", "Sound Setup In Progress..."}));
  EXPECT_EQ(player.currentPackage, nullptr);
  EXPECT_EQ(player.moduleActive, 0);
  EXPECT_EQ(player.sidActive, 0);
  EXPECT_EQ(scriptedPresentCount(), 0);
  EXPECT_EQ(readFile("temp.mod"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(Session, NoPackageEndsWithoutAFrame) {
  writeFile("system.dat", makeSkin());
  EXPECT_EQ(playerMain(), 0);
  EXPECT_EQ(scriptedPresentCount(), 0);
  EXPECT_EQ(player.currentPackage, nullptr);
  EXPECT_EQ(scriptedTitles(), (std::vector<std::string>{"ZUNK! Musicdisk", "", "Sound Setup In Progress...", "ZUNK! Musicdisk"}));
}

TEST_F(Session, NoFrameWhileMinimised) {
  writeFile("system.dat", makeSkin());
  ASSERT_TRUE(writePackageFile("a.znk", simplePackage(1)));
  int idlePasses = 0;
  std::int64_t presentsWhenMinimised = -1;
  scriptedOnIdle([&] {
    ++idlePasses;
    if (idlePasses == 3) {
      scriptedActivate(true);
    } else if (idlePasses == 4) {
      presentsWhenMinimised = scriptedPresentCount();
    } else if (idlePasses > 4 && idlePasses < 50) {
      scriptedAdvanceTick(50);
    } else if (idlePasses == 50) {
      EXPECT_EQ(scriptedPresentCount(), presentsWhenMinimised);
      scriptedActivate(false);
    } else if (idlePasses == 53) {
      scriptedClose();
    }
  });
  EXPECT_EQ(playerMain(), 0);
  EXPECT_GT(scriptedPresentCount(), presentsWhenMinimised);
  // The title scrolled while minimised: one step showed the title from its second character on.
  const std::string title = player.titleText;
  ASSERT_FALSE(title.empty());
  const std::string secondStep = (title + " " + title).substr(1, 30);
  EXPECT_NE(std::find(scriptedTitles().begin(), scriptedTitles().end(), secondStep), scriptedTitles().end());
}

// ZUNK_LOOP_STATS: the line at the end carries the sound layer's underrun count. Each pass here
// pulls two blocks' worth of frames while the pump feeds at most one, so the SID stream runs dry.
TEST_F(Session, LoopStatisticsCountTheSoundLayersUnderruns) {
  writeFile("system.dat", makeSkin());
  PackageContents tune;
  tune.songs.push_back({SIDP, toneTune({440.0}, 1)});
  ASSERT_TRUE(writePackageFile("a.znk", tune));
  setEnvironment("ZUNK_LOOP_STATS", "1");
  for (int framesPerPass : {4096, 16384}) {
    SCOPED_TRACE(framesPerPass);
    freshOfflineSession();
    int idlePasses = 0;
    std::uint32_t underruns = 0;
    scriptedOnIdle([&] {
      renderFrames(framesPerPass);
      underruns = soundUnderrunCount();
      if (++idlePasses == 20) scriptedClose();
    });
    captureStderr();
    EXPECT_EQ(playerMain(), 0);
    const std::string said = capturedStderr();
    EXPECT_EQ(underruns == 0, framesPerPass == 4096);
    EXPECT_NE(said.find(", " + std::to_string(underruns) + " sound underruns\n"), std::string::npos) << said;
  }
  clearEnvironment("ZUNK_LOOP_STATS");
}

// A frame the window cannot show is skipped, not counted as presented, and the loop's statistics
// say how many were skipped.
TEST_F(Session, LoopStatisticsCountSkippedFrames) {
  writeFile("system.dat", makeSkin());
  ASSERT_TRUE(writePackageFile("a.znk", simplePackage(1)));
  setEnvironment("ZUNK_LOOP_STATS", "1");
  startUp(PlayerOptions{});
  scriptedFailPresents(true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(runPass());
  scriptedFailPresents(false);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(runPass());
  EXPECT_EQ(scriptedPresentCount(), 2);
  scriptedClose();
  EXPECT_FALSE(runPass());
  captureStderr();
  EXPECT_EQ(shutDown(), 0);
  const std::string said = capturedStderr();
  clearEnvironment("ZUNK_LOOP_STATS");
  EXPECT_EQ(said.find("zunk: paced (60 Hz) loop, 5 passes, 2 frames (3 skipped) in "), 0u) << said;
}

}  // namespace

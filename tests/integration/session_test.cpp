// A whole session as a person plays it, in-process: the scripted window delivers the pointer and
// the window system's messages, the offline mixer gives what would be heard, and each presented
// frame is looked at. Every session runs in the paced loop and in the unpaced one.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "app/shell.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/fixtures.h"
#include "support/offline_sound.h"
#include "support/player_fixture.h"
#include "support/sid_tunes.h"

namespace {

std::vector<std::uint8_t> media(const char* name) { return readFile(std::string(ZUNK_MEDIA_DIR) + "/" + name); }

constexpr int packageCount = 10;
std::uint32_t labelColour(int package) { return 0x00102000u + static_cast<std::uint32_t>(package) * 0x00040811u; }

class Session : public OfflineSessionTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    OfflineSessionTest::SetUp();
    colours.tonearm = transparentColor;  // so that the record and the strip can be seen whole
    writeFile("system.dat", makeSkin(colours));
    for (int i = 0; i < packageCount; ++i) {
      PackageContents c;
      if (i == 1) {
        c.songs.push_back({SIDP, toneTune({440.0}, 1)});
        c.songs.push_back({ITR2, media("bigmarch.it")});
      } else {
        c.songs.push_back({PTR2, media("horizon.mod")});
      }
      c.picture = solidPicture(labelColour(i));
      char name[32];
      std::snprintf(name, sizeof name, "%02d.znk", i);
      ASSERT_TRUE(writePackageFile(name, c));
    }
  }

  // Steps run one by one whenever the main loop finds no message; sound is pulled between them.
  void play(std::vector<std::function<void()>> steps) {
    std::deque<std::function<void()>> queue(steps.begin(), steps.end());
    scriptedOnIdle([this, queue]() mutable {
      heard = rms(renderFrames(4096));
      scriptedAdvanceTick(93);
      if (!queue.empty()) {
        auto step = std::move(queue.front());
        queue.pop_front();
        step();
      }
    });
    PlayerOptions options;
    options.unpaced = GetParam();
    status = playerMain(options);
  }

  // Lets the loop run a few passes, pulling sound, before the next step.
  static std::function<void()> wait() { return [] {}; }
  static std::function<void()> drag(int x0, int y0, int x1, int y1) {
    return [=] {
      scriptedPointer(WM_LBUTTONDOWN, x0, y0);
      scriptedPointer(WM_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2);
      scriptedPointer(WM_MOUSEMOVE, x1, y1);
      scriptedPointer(WM_LBUTTONUP, x1, y1);
    };
  }
  std::uint32_t framePixel(int x, int y) const { return scriptedLastFrame()[static_cast<std::size_t>(y * 400 + x)]; }
  std::uint32_t slotPixel(int slot) const { return framePixel(42 + 45 * slot, 22); }
  std::uint32_t recordPixel() const { return framePixel(116 + 20, 172); }

  SkinColours colours;
  double heard = 0;
  std::int32_t status = -1;
  TemporaryFolder folder;
};

TEST_P(Session, APersonPlaysTheDisk) {
  std::int64_t presentsWhenMinimised = 0;
  std::vector<std::function<void()>> steps;
  auto add = [&](std::function<void()> f) { steps.push_back(std::move(f)); };
  auto settle = [&] {
    for (int i = 0; i < 4; ++i) add(wait());
  };

  settle();
  add([&] {
    EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - beyond the horizon");
    EXPECT_GT(heard, 300.0) << "the first module";
    EXPECT_EQ(recordPixel(), labelColour(0));
    EXPECT_EQ(slotPixel(0), colours.background) << "the open package leaves its slot empty";
    EXPECT_EQ(slotPixel(1), labelColour(1));
    EXPECT_EQ(framePixel(5, 20), colours.leftArrowOff);
    EXPECT_EQ(framePixel(395, 20), colours.rightArrowOn);
  });

  add(drag(87, 22, 116, 172));  // package 1's icon onto the record
  settle();
  add([&] {
    EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - SID");
    EXPECT_EQ(player.currentPackage, &player.catalog.packages[1]);
    EXPECT_EQ(recordPixel(), labelColour(1));
    EXPECT_EQ(slotPixel(0), labelColour(0)) << "the first package is back in the strip";
    EXPECT_EQ(slotPixel(1), colours.background);
    EXPECT_GT(heard, 1000.0) << "the SID tune";
    EXPECT_NEAR(zeroCrossingFrequency(renderFrames(4096), player.mixRate), 440.0, 15.0);
  });

  add(drag(250, 150, 30, 270));  // the arm swung as far as it goes: the last song
  settle();
  add([&] {
    EXPECT_EQ(player.currentSong, 1);
    EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - The big march in space");
    EXPECT_GT(heard, 100.0);
  });

  add([] {
    scriptedPointer(WM_LBUTTONDOWN, 320, 200);
    scriptedPointer(WM_MOUSEMOVE, 320, 290);
  });
  settle();
  add([&] {
    EXPECT_EQ(player.volume, 0);
    EXPECT_EQ(heard, 0.0) << "the knob at the bottom";
    EXPECT_EQ(framePixel(323, 286), colours.knob);
    scriptedPointer(WM_MOUSEMOVE, 320, 196);
    scriptedPointer(WM_LBUTTONUP, 320, 196);
  });
  settle();
  add([&] {
    EXPECT_EQ(player.volume, 64);
    EXPECT_GT(heard, 100.0) << "the knob back at the top";
  });

  add([] { scriptedPointer(WM_LBUTTONDOWN, 390, 10); });  // scroll the strip right
  add([] { scriptedPointer(WM_LBUTTONUP, 390, 10); });
  settle();
  add([&] {
    EXPECT_EQ(player.stripOffset, 1);
    EXPECT_EQ(framePixel(5, 20), colours.leftArrowOn);
    EXPECT_EQ(framePixel(395, 20), colours.rightArrowOn);
    EXPECT_EQ(slotPixel(0), colours.background) << "package 1, open, is now in slot 0";
    EXPECT_EQ(slotPixel(1), labelColour(2));
    EXPECT_EQ(slotPixel(7), labelColour(8));
  });

  add([&] { scriptedActivate(true); });  // minimise
  add([&] { presentsWhenMinimised = scriptedPresentCount(); });
  for (int i = 0; i < 10; ++i) add(wait());
  add([&] {
    EXPECT_EQ(scriptedPresentCount(), presentsWhenMinimised) << "no frame while minimised";
    // The paced loop sleeps between the steps, so the clock has gone further than in the unpaced
    // one: the title shows 30 characters from one character per 200 ms since the activation.
    const std::string title = "ZUNK! Musicdisk - The big march in space";
    const std::uint32_t steps = (player.lastMarqueeTick - player.activationTick) / 200;
    EXPECT_GE(steps, 4u) << "the title scrolls";
    EXPECT_EQ(scriptedTitle(), (title + " " + title).substr(steps % title.size(), 30)) << "the title scrolls";
    EXPECT_GT(heard, 100.0) << "the music goes on";
    scriptedActivate(false);
  });
  settle();
  add([&] {
    EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - The big march in space");
    EXPECT_GT(scriptedPresentCount(), presentsWhenMinimised);
    scriptedClose();
  });

  play(steps);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fileExists("temp.mod"));
  EXPECT_FALSE(scriptedWindowExists());
}

// Plain clicks on the arm over a package of six SID songs keep the song that plays, the last one
// too, whose resting arm (the float of 5 / 12) lies just below its share of the travel.
TEST_P(Session, ClicksOnTheArmKeepTheSongOfSix) {
  PackageContents six;
  const double tones[6] = {300.0, 400.0, 500.0, 600.0, 700.0, 800.0};
  for (double tone : tones) six.songs.push_back({SIDP, toneTune({tone}, 1)});
  six.picture = solidPicture(labelColour(0));
  ASSERT_TRUE(writePackageFile("00.znk", six));

  std::vector<std::function<void()>> steps;
  auto add = [&](std::function<void()> f) { steps.push_back(std::move(f)); };
  auto settle = [&] {
    for (int i = 0; i < 4; ++i) add(wait());
  };
  auto expectSong = [&](std::int32_t song, const char* when) {
    add([=] {
      EXPECT_EQ(player.currentSong, song) << when;
      EXPECT_NEAR(zeroCrossingFrequency(renderFrames(4096), player.mixRate), tones[song], 15.0) << when;
    });
  };
  auto click = [&] {
    add([] {
      scriptedPointer(WM_LBUTTONDOWN, 200, 200);
      scriptedPointer(WM_LBUTTONUP, 200, 200);
    });
    settle();
  };

  settle();
  expectSong(0, "the first song");
  click();
  expectSong(0, "a click on the first song");
  add(drag(250, 150, 30, 270));  // as far as the arm goes: the last song
  settle();
  expectSong(5, "the last song");
  for (int i = 0; i < 3; ++i) {
    click();
    expectSong(5, "a click on the last song");
  }
  add([] { scriptedClose(); });
  play(steps);
  EXPECT_EQ(status, 0);
}

// The same disk worked from the keyboard alone: each key's effect is heard and seen in the title,
// the knob and the record, and q ends the run through the normal shutdown.
TEST_P(Session, APersonPlaysTheDiskWithTheKeys) {
  std::vector<std::function<void()>> steps;
  auto add = [&](std::function<void()> f) { steps.push_back(std::move(f)); };
  auto settle = [&] {
    for (int i = 0; i < 4; ++i) add(wait());
  };
  auto press = [&](std::uint32_t code, int times = 1) {
    add([=] {
      for (int i = 0; i < times; ++i) scriptedKey(code);
    });
    settle();
  };

  settle();
  press(VK_NEXT);  // package 1: a SID tune, then a module
  add([&] {
    EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - SID");
    EXPECT_EQ(recordPixel(), labelColour(1));
    EXPECT_EQ(slotPixel(1), colours.background) << "its slot is empty while it is on the turntable";
    EXPECT_NEAR(zeroCrossingFrequency(renderFrames(4096), player.mixRate), 440.0, 15.0);
  });
  press(VK_RIGHT);
  add([&] {
    EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - The big march in space");
    EXPECT_GT(heard, 100.0);
  });
  press(VK_RIGHT);  // the last song: nothing further
  add([&] {
    EXPECT_EQ(player.currentSong, 1);
    EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - The big march in space");
  });
  press(VK_HOME);
  add([&] {
    EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - SID");
    EXPECT_GT(heard, 1000.0);
  });
  press(VK_DOWN, 16);
  add([&] {
    EXPECT_EQ(player.volume, 0);
    EXPECT_EQ(heard, 0.0) << "turned all the way down";
    EXPECT_EQ(framePixel(323, 286), colours.knob) << "the knob at the bottom of its track";
  });
  press(VK_UP, 16);
  add([&] {
    EXPECT_EQ(player.volume, 64);
    EXPECT_GT(heard, 1000.0) << "turned all the way up";
    EXPECT_EQ(framePixel(323, 196), colours.knob);
  });
  press(VK_NEXT, 8);  // to the last package, the strip scrolled to show its slot
  add([&] {
    EXPECT_EQ(player.currentPackage, &player.catalog.packages[9]);
    EXPECT_EQ(player.stripOffset, 2);
    EXPECT_EQ(slotPixel(7), colours.background);
    EXPECT_EQ(slotPixel(6), labelColour(8));
    EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - beyond the horizon");
  });
  press(VK_PRIOR);
  add([&] { EXPECT_EQ(player.currentPackage, &player.catalog.packages[8]); });
  add([] { scriptedKey('Q'); });

  play(steps);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fileExists("temp.mod"));
  EXPECT_EQ(player.moduleActive, 0);
}

INSTANTIATE_TEST_SUITE_P(EitherLoop, Session, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& loop) { return loop.param ? "Unpaced" : "Paced"; });

}  // namespace

// The program's thread feeding a stream and switching modules while a driver's thread mixes: the
// "No sound" thread and the SDL device (through its disk driver). Built with -DZUNK_TSAN=ON this is
// the race check of the layer; in any build it checks that playback goes on through the switching.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sound.h"
#include "platform/sound_control.h"
#include "support/environment.h"
#include "support/fixtures.h"
#include "support/sound_support.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Driver {
  const char* name;
  const char* answer;
  SoundDriverKind kind;
};

class WhileADriverMixes : public ::testing::TestWithParam<Driver> {
 protected:
  TemporaryFolder folder;
  void SetUp() override {
    soundReset();
    setEnvironment("SDL_AUDIODRIVER", "disk");
    setEnvironment("SDL_DISKAUDIOFILE", (folder.path() + "/played.raw").c_str());
    setEnvironment("ZUNK_SOUND_SETUP", GetParam().answer);
    MIDASstartup();
    ASSERT_TRUE(MIDASconfig());
    MIDASinit();
    ASSERT_EQ(soundActiveDriver(), GetParam().kind);
    MIDASstartBackgroundPlay(0);
  }
  void TearDown() override {
    MIDASstopBackgroundPlay();
    soundReset();
    clearEnvironment("SDL_AUDIODRIVER");
    clearEnvironment("SDL_DISKAUDIOFILE");
    clearEnvironment("ZUNK_SOUND_SETUP");
  }
};

TEST_P(WhileADriverMixes, FeedingAndSwitchingModulesKeepPlaying) {
  writeFile("tiny.mod", makeTinyModule(4));
  const std::string songs[] = {"tiny.mod", mediaPath("horizon.mod"), mediaPath("bigmarch.it")};
  std::vector<std::int16_t> block(8192, 1000);
  MIDASstreamHandle stream = 0;
  std::uint64_t fed = 0, drained = 0;
  const std::uint64_t framesBefore = soundCounters().framesMixed;

  for (int song = 0; song < 30; ++song) {
    if (song % 10 == 0) {
      MIDAScloseChannels();
      MIDASopenChannels(1);
      stream = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, static_cast<unsigned>(MIDASgetOption(MIDAS_OPTION_MIXRATE)), 1600);
      ASSERT_NE(stream, 0u);
    }
    MIDASmodule module = MIDASloadModule(songs[song % 3].c_str());
    ASSERT_NE(module, nullptr);
    MIDASmoduleInfo info{};
    MIDASgetModuleInfo(module, &info);
    const MIDASmodulePlayHandle play = MIDASplayModule(module, true);
    MIDASsetMusicVolume(play, static_cast<unsigned>(song * 7 % 65));
    MIDASsetStreamVolume(stream, static_cast<unsigned>(song * 13 % 65));
    for (const auto end = Clock::now() + std::chrono::milliseconds(60); Clock::now() < end;) {
      const unsigned before = MIDASgetStreamBytesBuffered(stream);
      if (before < 16384) fed += MIDASfeedStreamData(stream, reinterpret_cast<const std::uint8_t*>(block.data()), 16384, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      const unsigned after = MIDASgetStreamBytesBuffered(stream);
      if (after < before) drained += before - after;
      MIDASplayStatus status{};
      ASSERT_TRUE(MIDASgetPlayStatus(play, &status));
      ASSERT_LT(status.position, info.songLength);
    }
    if (song % 2 == 0) MIDASstopModule(play);  // every other module is freed while it plays
    ASSERT_TRUE(MIDASfreeModule(module));
  }
  // The driver's thread runs at its own pace, which a busy machine slows: the last stream is left to
  // it until it has taken some of it, with a generous timeout.
  for (const auto end = Clock::now() + std::chrono::seconds(120);
       (drained == 0 || soundCounters().framesMixed == framesBefore) && Clock::now() < end;) {
    const unsigned before = MIDASgetStreamBytesBuffered(stream);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const unsigned after = MIDASgetStreamBytesBuffered(stream);
    if (after < before) drained += before - after;
  }
  EXPECT_GT(fed, 16384u);
  EXPECT_GT(drained, 0u) << "the driver's thread took samples from the stream";
  EXPECT_GT(soundCounters().framesMixed, framesBefore) << "the driver mixed on through the switching";
}

INSTANTIATE_TEST_SUITE_P(Drivers, WhileADriverMixes,
                         ::testing::Values(Driver{"nosound", "nosound", SoundDriverKind::NoSound},
                                           Driver{"disk", "default", SoundDriverKind::Device}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

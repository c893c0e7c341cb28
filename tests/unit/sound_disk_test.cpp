// The real SDL audio device through SDL's "disk" driver, which plays in real time into a file:
// what the layer played is in the file, sample for sample.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/sound.h"
#include "platform/sound_control.h"
#include "support/environment.h"
#include "support/fixtures.h"
#include "support/sound_support.h"

namespace {

using Clock = std::chrono::steady_clock;

class DiskDevice : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  std::string file = folder.path() + "/played.raw";

  void SetUp() override {
#ifdef _WIN32
    // Under wine the disk driver's file shows nothing to a reader until the device closes, so these
    // checks, which read it while it plays, cannot run there; the e2e play test hears the device.
    GTEST_SKIP() << "the disk driver's file is read only after the device closes under wine";
#endif
    soundReset();
    setEnvironment("SDL_AUDIODRIVER", "disk");
    setEnvironment("SDL_DISKAUDIOFILE", file.c_str());
    setEnvironment("ZUNK_SOUND_SETUP", "default");
    MIDASstartup();
    ASSERT_TRUE(MIDASconfig());
    MIDASinit();
    ASSERT_EQ(soundActiveDriver(), SoundDriverKind::Device);
    ASSERT_EQ(MIDASgetOption(MIDAS_OPTION_MIXRATE), 44100);
    MIDASstartBackgroundPlay(0);
  }

  void TearDown() override {
    soundReset();
    clearEnvironment("SDL_AUDIODRIVER");
    clearEnvironment("SDL_DISKAUDIOFILE");
    clearEnvironment("ZUNK_SOUND_SETUP");
  }

  // Stops the device and reads what it wrote: interleaved 16-bit stereo.
  std::vector<std::int16_t> played() {
    MIDASstopBackgroundPlay();
    MIDASclose();
    const std::vector<std::uint8_t> bytes = readFile(file);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
};

std::size_t firstSound(const std::vector<std::int16_t>& samples) {
  std::size_t i = 0;
  while (i < samples.size() && samples[i] == 0) ++i;
  return i & ~std::size_t{1};
}

// The device writes in real time, but how much it has written after so many seconds depends on how
// busy the machine is: the tests wait for the samples they need, with a generous timeout.
constexpr auto generousTimeout = std::chrono::seconds(120);

// Waits until what the device wrote so far (interleaved 16-bit stereo) satisfies `enough`; false
// when the timeout passes first.
template <typename Enough>
bool waitForFile(const std::string& file, Enough enough) {
  for (const auto end = Clock::now() + generousTimeout; Clock::now() < end;) {
    const std::vector<std::uint8_t> bytes = readFile(file);
    std::vector<std::int16_t> written(bytes.size() / 2);
    std::memcpy(written.data(), bytes.data(), written.size() * 2);
    if (enough(written)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST_F(DiskDevice, ModulePlayedForTwoSecondsIsInTheFile) {
  MIDASmodule module = MIDASloadModule(mediaPath("horizon.mod").c_str());
  ASSERT_NE(module, nullptr);
  MIDASplayModule(module, true);
  // Read as the device's callback reads the mixer, the reference is what it plays to the last bit.
  const std::vector<std::int16_t> expected = referenceRender(mediaPath("horizon.mod"), 2 * 44100, 44100, soundPeriodFrames);
  // Two seconds of the song past its first sound: the reference and whatever lead it has.
  ASSERT_TRUE(waitForFile(file, [](const std::vector<std::int16_t>& w) { return w.size() >= firstSound(w) + 2 * 44100 * 2; }))
      << "the device wrote less than 2 s of the song";
  const std::vector<std::int16_t> file = played();

  const std::size_t start = firstSound(file);
  ASSERT_GE(file.size(), start + expected.size()) << "2 s of the song reached the device";
  const std::size_t lead = firstSound(expected);
  ASSERT_GE(start, lead);
  const std::vector<std::int16_t> heard(file.begin() + static_cast<std::ptrdiff_t>(start - lead),
                                        file.begin() + static_cast<std::ptrdiff_t>(start - lead + expected.size()));
  EXPECT_EQ(largestDifference(heard, expected), 0);
  const double level = rootMeanSquare(heard.data(), heard.size());
  EXPECT_GT(level, 1000.0);
  EXPECT_NEAR(level, rootMeanSquare(expected.data(), expected.size()), 1.0);
}

// The SID player's pace: whenever less than one 16384-byte block is queued, it feeds one. Fed so for
// 3 s of sound, the device plays every sample in order, and the stream never runs dry while its
// feeder is on time.
TEST_F(DiskDevice, StreamFedAtTheSidPaceNeverRunsDry) {
  MIDASopenChannels(1);
  const MIDASstreamHandle stream = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, 44100, 1600);
  ASSERT_NE(stream, 0u);
  const auto sequence = [](std::uint32_t n) { return static_cast<std::int16_t>(1 + n * 37 % 30000); };
  constexpr std::uint32_t blocks = 17;  // 8192 frames each: 3.2 s
  // After each look (and feed) the stream holds at least a block, 186 ms of sound, and the device
  // takes 1024 frames (23 ms) at a time: it cannot run dry before the next look ends unless that
  // comes a good part of 186 ms later. On a busy machine it may; such a gap is the machine's, and
  // only a stream that runs dry between looks on time is the layer's fault.
  constexpr auto onTime = std::chrono::milliseconds(100);
  std::vector<std::int16_t> block(8192);
  std::uint32_t fed = 0, late = 0, dryOnTime = 0;
  const std::uint32_t underrunsBefore = soundCounters().streamUnderruns;
  std::uint32_t underruns = underrunsBefore;
  auto lookedAt = Clock::now();
  for (const auto end = lookedAt + generousTimeout; fed < blocks * 8192 && Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (MIDASgetStreamBytesBuffered(stream) < 16384) {
      for (std::int16_t& s : block) s = sequence(fed++);
      ASSERT_EQ(MIDASfeedStreamData(stream, reinterpret_cast<const std::uint8_t*>(block.data()), 16384, false), 16384u);
    }
    const auto now = Clock::now();
    const std::uint32_t nowUnderruns = soundCounters().streamUnderruns;
    if (now - lookedAt > onTime) {
      ++late;
    } else {
      dryOnTime += nowUnderruns - underruns;
    }
    underruns = nowUnderruns;
    lookedAt = now;
  }
  // Once the last block is in, the stream can only run dry at its end.
  const std::uint32_t dry = soundCounters().streamUnderruns - underrunsBefore;
  ASSERT_EQ(fed, blocks * 8192);
  EXPECT_EQ(dryOnTime, 0u) << "the stream ran dry while its feeder looked every " << onTime.count() << " ms or sooner";
  if (late > 0) std::printf("the feeder overslept %u times; the stream ran dry %u times\n", late, dry);
  const auto soundingFrames = [](const std::vector<std::int16_t>& w) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < w.size(); i += 2) n += w[i] != 0 || w[i + 1] != 0;
    return n;
  };
  ASSERT_TRUE(waitForFile(file, [&](const std::vector<std::int16_t>& w) { return soundingFrames(w) >= fed; }))
      << "the device did not play all that was fed";
  const std::vector<std::int16_t> file = played();

  // Where the stream ran dry the device played silence; every sample of the sequence is 1 or more.
  const std::size_t start = firstSound(file);
  std::uint32_t frame = 0;
  std::size_t silent = 0;
  for (std::size_t i = start; i + 1 < file.size() && frame < fed; i += 2) {
    if (file[i] == 0 && file[i + 1] == 0) {
      ++silent;
      continue;
    }
    ASSERT_EQ(file[i], sequence(frame)) << "frame " << frame;
    ASSERT_EQ(file[i + 1], sequence(frame)) << "frame " << frame;
    ++frame;
  }
  EXPECT_EQ(frame, fed) << "every fed frame was played, in order";
  if (dry == 0) {
    EXPECT_EQ(silent, 0u) << "silence in the middle of a stream that never ran dry";
  }
}

}  // namespace

// The real SDL audio device through SDL's "disk" driver, which plays in real time into a file:
// what the layer played is in the file, sample for sample.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <thread>

#include "platform/sound.h"
#include "platform/sound_control.h"
#include "support/fixtures.h"
#include "support/sound_support.h"

namespace {

using Clock = std::chrono::steady_clock;

class DiskDevice : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  std::string file = folder.path() + "/played.raw";

  void SetUp() override {
    soundReset();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("ZUNK_SOUND_SETUP", "default", 1);
    MIDASstartup();
    ASSERT_TRUE(MIDASconfig());
    MIDASinit();
    ASSERT_EQ(soundActiveDriver(), SoundDriverKind::Device);
    ASSERT_EQ(MIDASgetOption(MIDAS_OPTION_MIXRATE), 44100);
    MIDASstartBackgroundPlay(0);
  }

  void TearDown() override {
    soundReset();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("ZUNK_SOUND_SETUP");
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

// Waits until the device has mixed `frames` more frames than `from`: a busy machine takes longer
// than the sound lasts, so the test waits for the frames, not for a time.
bool mixedFrames(std::uint64_t from, std::uint64_t frames) {
  for (const auto end = Clock::now() + std::chrono::seconds(120); Clock::now() < end;) {
    if (soundCounters().framesMixed >= from + frames) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::size_t firstSound(const std::vector<std::int16_t>& samples) {
  std::size_t i = 0;
  while (i < samples.size() && samples[i] == 0) ++i;
  return i & ~std::size_t{1};
}

TEST_F(DiskDevice, ModulePlayedForTwoSecondsIsInTheFile) {
  MIDASmodule module = MIDASloadModule(mediaPath("horizon.mod").c_str());
  ASSERT_NE(module, nullptr);
  const std::uint64_t before = soundCounters().framesMixed;
  MIDASplayModule(module, true);
  ASSERT_TRUE(mixedFrames(before, 44100 * 2)) << "the device mixed less than 2 s in 120 s";
  const std::vector<std::int16_t> file = played();

  const std::vector<std::int16_t> expected = referenceRender(mediaPath("horizon.mod"), 44100 * 3 / 2);
  const std::size_t start = firstSound(file);
  ASSERT_GE(file.size(), start + expected.size()) << "at least 1.5 s of the song reached the device";
  const std::size_t lead = firstSound(expected);
  ASSERT_GE(start, lead);
  const std::vector<std::int16_t> heard(file.begin() + static_cast<std::ptrdiff_t>(start - lead),
                                        file.begin() + static_cast<std::ptrdiff_t>(start - lead + expected.size()));
  EXPECT_LE(largestDifference(heard, expected), 1);
  const double level = rootMeanSquare(heard.data(), heard.size());
  EXPECT_GT(level, 1000.0);
  EXPECT_NEAR(level, rootMeanSquare(expected.data(), expected.size()), 1.0);
}

// The SID player's pace: whenever less than one 16384-byte block is queued, it feeds one.
TEST_F(DiskDevice, StreamFedAtTheSidPaceNeverRunsDry) {
  MIDASopenChannels(1);
  const MIDASstreamHandle stream = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, 44100, 1600);
  ASSERT_NE(stream, 0u);
  const auto sequence = [](std::uint32_t n) { return static_cast<std::int16_t>(1 + n * 37 % 30000); };
  std::vector<std::int16_t> block(8192);
  std::uint32_t fed = 0;
  // Fed until the device has mixed 3 s of it, however long that takes on a busy machine.
  const std::uint64_t before = soundCounters().framesMixed;
  for (const auto end = Clock::now() + std::chrono::seconds(120);
       soundCounters().framesMixed < before + 44100 * 3 && Clock::now() < end;) {
    if (MIDASgetStreamBytesBuffered(stream) < 16384) {
      for (std::int16_t& s : block) s = sequence(fed++);
      ASSERT_EQ(MIDASfeedStreamData(stream, reinterpret_cast<const std::uint8_t*>(block.data()), 16384, false), 16384u);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(soundCounters().framesMixed, before + 44100 * 3) << "the device mixed less than 3 s in 120 s";
  EXPECT_EQ(soundCounters().streamUnderruns, 0u);
  const std::vector<std::int16_t> file = played();

  const std::size_t start = firstSound(file);
  const std::size_t frames = (file.size() - start) / 2;
  ASSERT_GT(frames, 44100u * 2) << "the device wrote most of the 3 s it mixed";
  ASSERT_LE(frames, fed);
  for (std::size_t i = 0; i < frames; ++i) {
    ASSERT_EQ(file[start + 2 * i], sequence(static_cast<std::uint32_t>(i))) << "frame " << i;
    ASSERT_EQ(file[start + 2 * i + 1], sequence(static_cast<std::uint32_t>(i))) << "frame " << i;
  }
}

}  // namespace

// The real SDL audio device through SDL's "disk" driver, which plays in real time into a file:
// what the layer played is in the file, sample for sample.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "audio/sid_playback.h"
#include "data/package.h"
#include "data/package_writer.h"
#include "platform/sound.h"
#include "platform/sound_control.h"
#include "state/player_state.h"
#include "support/environment.h"
#include "support/fixtures.h"
#include "support/player_fixture.h"
#include "support/sid_tunes.h"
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

// SDL asks the sound server to buffer 4096 frames and hands the callback as many at a time, so
// that the server wakes a quarter as often as with one period of 1024. The disk driver writes each
// buffer the callback filled in one piece: the file grows by 16384 bytes a time (a size seen in the
// middle of a write, which the file system may show page by page, is allowed once).
TEST_F(DiskDevice, TheDeviceTakesFourPeriodsAtATime) {
  MIDASmodule module = MIDASloadModule(mediaPath("horizon.mod").c_str());
  ASSERT_NE(module, nullptr);
  MIDASplayModule(module, true);
  std::set<std::uintmax_t> sizes;
  for (const auto end = Clock::now() + generousTimeout; sizes.size() < 6 && Clock::now() < end;) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > 0) sizes.insert(size);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(sizes.size(), 6u) << "the device wrote less than six buffers";
  std::size_t whole = 0;
  std::string seen;
  for (const std::uintmax_t size : sizes) {
    whole += size % 16384 == 0;
    seen += " " + std::to_string(size);
  }
  EXPECT_GE(whole, 5u) << "file sizes:" << seen;
}

// The SID pump at the device's pace. The device drains the stream 4096 frames at a time, so the pump
// tops it up while it holds less than a block (8192 samples) beyond that take, and says when to look
// again so that the take that brings it below has come. Followed as the paced loop follows it, it
// wakes about once a block, and at every feed that came on time a whole block was still queued: the
// stream cannot run dry while the pump renders the next.
TEST_F(DiskDevice, TheSidPumpWakesOnceABlockAndKeepsABlockQueued) {
  freshScriptedPlayer();
  player.mixRate = MIDASgetOption(MIDAS_OPTION_MIXRATE);
  PackageContents contents;
  contents.songs.push_back({SIDP, toneTune({440.0}, 1)});
  ASSERT_TRUE(writePackageFile("tune.znk", contents));
  player.songBuffer.assign(contents.songs[0].bytes.size() + 100, 0);
  startSidSong("tune.znk", 20, static_cast<std::int32_t>(contents.songs[0].bytes.size()));
  ASSERT_EQ(player.sidActive, 1);
  MIDASsetStreamVolume(player.streamHandle, 64);

  constexpr int blocks = 12;  // 2.2 s of sound after the two blocks that fill the stream at the start
  constexpr auto onTime = std::chrono::milliseconds(40);
  // A look later than this may find a second take made meanwhile (a take is 93 ms): only a punctual
  // feed must still find a whole block queued; every feed on time must find the stream not dry.
  constexpr auto punctual = std::chrono::milliseconds(5);
  int fed = 0, looks = 0, lateFeeds = 0, punctualFeeds = 0;
  unsigned leastQueuedOnTime = ~0u;
  const std::uint32_t underrunsBefore = soundCounters().streamUnderruns;
  bool dryOnTime = false;
  for (const auto end = Clock::now() + generousTimeout; fed < blocks + 2 && Clock::now() < end;) {
    const std::uint32_t wait = sidPumpWaitMilliseconds();
    const auto due = Clock::now() + std::chrono::milliseconds(wait);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    const auto lateness = Clock::now() - due;
    const bool late = lateness > onTime;
    ++looks;
    const unsigned queued = MIDASgetStreamBytesBuffered(player.streamHandle);
    const std::int32_t offset = sidRingOffset();
    pumpSidStream();
    if (sidRingOffset() == offset) continue;
    ++fed;
    if (wait == 0) continue;  // the start, or a look after a late one
    if (late) {
      ++lateFeeds;
    } else {
      if (lateness <= punctual) {
        ++punctualFeeds;
        leastQueuedOnTime = std::min(leastQueuedOnTime, queued);
      }
      dryOnTime |= soundCounters().streamUnderruns != underrunsBefore;
    }
  }
  stopSidSong();
  ASSERT_EQ(fed, blocks + 2);
  if (lateFeeds > 0) std::printf("%d of %d feeds came late; the machine is busy\n", lateFeeds, blocks);
  ASSERT_LT(lateFeeds, blocks) << "no feed came on time";
  if (punctualFeeds > 0) {
    EXPECT_GE(leastQueuedOnTime, 16384u) << "a block was queued at every punctual feed";
  }
  EXPECT_FALSE(dryOnTime) << "the stream ran dry while the pump was on time";
  // A look that comes before the device's take (a busy machine's late device thread) finds nothing to
  // do and one more follows a take later; looking each millisecond until the take would be some
  // forty looks a block.
  EXPECT_LE(looks, 3 * (blocks + 2)) << looks << " looks for " << blocks + 2 << " blocks";
}

}  // namespace

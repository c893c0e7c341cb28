// Polled streams through the sound layer, offline: what goes in comes out, the buffer takes what
// fits and drains as the mixer plays, closed channels are silent and their handles harmless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/sound.h"
#include "platform/sound/stream_ring.h"
#include "platform/sound_control.h"
#include "support/sound_support.h"

namespace {

// The exact counts below rest on the mixer taking one sample of a stream at this rate for each
// rendered frame, so n frames drain 2 * n bytes.
constexpr unsigned rate = 44100;
// Counted in bytes: 16384 bytes are 8192 mono samples, hence the tone(block / 2) beside each feed
// of a block.
constexpr unsigned block = 16384;  // what the SID pump feeds at a time

// A sine with a period of about 88 samples, peaking at 12000 and so well inside 16 bits.
// Neighbouring samples differ by up to about 850, so a dropped, repeated or swapped sample shows
// in an exact comparison. Sample 0 is 0 when start is 0, which silence would match too.
std::vector<std::int16_t> tone(int samples, int start = 0) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(12000 * std::sin((start + i) * 0.0712)));
  return out;
}

// A view, not a copy: the vector must outlive the use of the pointer. Feed sizes are in bytes,
// twice the vector's size().
const std::uint8_t* bytesOf(const std::vector<std::int16_t>& samples) {
  return reinterpret_cast<const std::uint8_t*>(samples.data());
}

class Streams : public OfflineSound {
 protected:
  // Opens a single channel and puts the stream on it. The handle is 0 on failure, which the
  // callers check where it matters.
  MIDASstreamHandle open(unsigned streamRate = rate, unsigned milliseconds = 1600) {
    MIDASopenChannels(1);
    return MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, streamRate, milliseconds);
  }
};

TEST(StreamRing, WrapsAroundItsEndWithoutLosingOrder) {
  auto ring = std::make_unique<StreamRing>();
  // Five samples of room against writes of 4 and reads of 3: round 0 leaves 1 sample, round 1
  // fills the ring to 5 and leaves 2, and from round 2 on only 3 of the 4 fit, so the positions
  // keep crossing the end.
  ringReset(*ring, 5);
  std::int16_t out[8];
  int next = 0, expected = 0;
  for (int round = 0; round < 20; ++round) {
    std::int16_t in[4];
    for (std::int16_t& s : in) s = static_cast<std::int16_t>(next++);
    const std::uint32_t written = ringWrite(*ring, reinterpret_cast<const std::uint8_t*>(in), 4);
    // Samples that did not fit are numbered again in the next round. Round 2 offers 8 to 11, the
    // ring takes 8 to 10, and next goes back to 11, so the read side must see an unbroken count.
    next -= static_cast<int>(4 - written);
    ASSERT_LE(ringBuffered(*ring), 5u);
    const std::uint32_t got = ringRead(*ring, out, 3);
    for (std::uint32_t i = 0; i < got; ++i) ASSERT_EQ(out[i], expected++) << "round " << round;
  }
  // A ring that accepts or returns nothing would pass the loop without one comparison; this makes
  // sure that data really went through.
  EXPECT_GT(expected, 40);
}

TEST_F(Streams, KnownToneComesOutUnchangedOnBothSides) {
  const MIDASstreamHandle stream = open();
  ASSERT_NE(stream, 0u);
  const std::vector<std::int16_t> samples = tone(block / 2);
  ASSERT_EQ(MIDASfeedStreamData(stream, bytesOf(samples), block, false), block);
  // Rendered frames are interleaved, left at 2 * i and right at 2 * i + 1. Exactly the fed number
  // of frames is asked for, so the stream ends empty without coming up short and the underrun
  // count stays 0.
  const std::vector<std::int16_t> frames = render(block / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    ASSERT_EQ(frames[2 * i], samples[i]) << i;
    ASSERT_EQ(frames[2 * i + 1], samples[i]) << i;
  }
  EXPECT_EQ(soundUnderrunCount(), 0u);
}

TEST_F(Streams, FeedTakesAtMostTheFreeSpace) {
  const MIDASstreamHandle stream = open();
  const unsigned capacity = soundStreamCapacityBytes(stream);
  // 44100 * 2 * 1600 / 1000 is 141120 bytes. Eight blocks take 131072 of them, so the ninth feed
  // gets only the remaining 10048.
  EXPECT_EQ(capacity, rate * 2 * 1600 / 1000) << "1600 ms of 16-bit samples";
  const std::vector<std::int16_t> samples = tone(block / 2);
  unsigned total = 0;
  for (int i = 0; i < 8; ++i) total += MIDASfeedStreamData(stream, bytesOf(samples), block, false);
  EXPECT_EQ(total, 8 * block);
  EXPECT_EQ(MIDASfeedStreamData(stream, bytesOf(samples), block, false), capacity - 8 * block);
  EXPECT_EQ(MIDASfeedStreamData(stream, bytesOf(samples), block, false), 0u);
  EXPECT_EQ(MIDASfeedStreamData(stream, bytesOf(samples), block, true), 0u) << "nothing drains offline: no wait";
  EXPECT_EQ(MIDASgetStreamBytesBuffered(stream), capacity);
  render(1000);
  // 1000 frames took 1000 samples, so 2000 bytes are free and this feed fills the buffer to the
  // brim again.
  EXPECT_EQ(MIDASfeedStreamData(stream, bytesOf(samples), block, false), 2000u);
  EXPECT_EQ(MIDASfeedStreamData(stream, bytesOf(samples), 3, false), 0u) << "half a sample is not taken";
  // One frame frees one sample, so 2 of the 3 bytes offered next are accepted.
  render(1);
  EXPECT_EQ(MIDASfeedStreamData(stream, bytesOf(samples), 3, false), 2u);
}

TEST_F(Streams, BufferedBytesFallAsTheMixerPlays) {
  const MIDASstreamHandle stream = open();
  EXPECT_EQ(MIDASgetStreamBytesBuffered(stream), 0u);
  const std::vector<std::int16_t> samples = tone(block / 2);
  MIDASfeedStreamData(stream, bytesOf(samples), block, false);
  // The frames add up from step to step: after 0, 1, 1000, 5000 and 8192 frames, twice that many
  // bytes are gone. The last step plays on with nothing left and checks that the count stays at 0
  // instead of going below it.
  struct Step {
    int frames;
    unsigned left;
  } steps[] = {{0, block}, {1, block - 2}, {999, block - 2000}, {4000, block - 10000}, {3192, 0}, {100, 0}};
  for (const Step& step : steps) {
    render(step.frames);
    EXPECT_EQ(MIDASgetStreamBytesBuffered(stream), step.left) << "after " << step.frames << " more frames";
  }
}

TEST_F(Streams, ClosedChannelsAreSilentAndTheirHandlesHarmless) {
  const MIDASstreamHandle stream = open();
  const std::vector<std::int16_t> samples = tone(block / 2);
  MIDASfeedStreamData(stream, bytesOf(samples), block, false);
  // Only 200 of the 16384 bytes are played before the close, so the silence afterwards comes from
  // closing and not from an empty stream.
  render(100);
  EXPECT_TRUE(MIDAScloseChannels());
  const std::vector<std::int16_t> after = render(1000);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }));

  // A new stream takes the same channel; the old handle must not reach it.
  const MIDASstreamHandle next = open();
  ASSERT_NE(next, 0u);
  EXPECT_NE(next, stream);
  // The closed stream's handle, zero, all bits set, and a value near the live handle that was not
  // handed out. Each call must refuse them by its return value and leave the new stream alone.
  for (MIDASstreamHandle stale : {stream, MIDASstreamHandle{0}, MIDASstreamHandle{0xFFFFFFFF}, next + 16}) {
    EXPECT_EQ(MIDASgetStreamBytesBuffered(stale), 0u) << stale;
    EXPECT_EQ(MIDASfeedStreamData(stale, bytesOf(samples), block, false), 0u) << stale;
    EXPECT_FALSE(MIDASsetStreamVolume(stale, 0)) << stale;
    EXPECT_EQ(soundStreamCapacityBytes(stale), 0u) << stale;
  }
  EXPECT_EQ(MIDASgetStreamBytesBuffered(next), 0u) << "the old handle fed nothing into the new stream";
  EXPECT_EQ(MIDASfeedStreamData(next, nullptr, block, false), 0u);
  MIDASfeedStreamData(next, bytesOf(samples), block, false);
  const std::vector<std::int16_t> frames = render(10);
  EXPECT_EQ(frames[0], samples[0]);
  // Index 18 is the left side of frame 9, where the tone is near 7170. Sample 0 is zero, so this
  // comparison is the one that would notice a stream muted by the stale volume call.
  EXPECT_EQ(frames[18], samples[9]) << "full volume: the stale volume call changed nothing";
}

TEST_F(Streams, AStreamNeedsAFreeChannelAndSixteenBitMonoSamples) {
  EXPECT_EQ(MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, rate, 1600), 0u) << "no channel open";
  EXPECT_FALSE(MIDASopenChannels(0));
  MIDASopenChannels(2);
  EXPECT_EQ(MIDASplayStreamPolling(1, rate, 1600), 0u) << "another sample type";
  EXPECT_EQ(MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, 0, 1600), 0u);
  // Both streams must still fit into the two channels, which also shows that the two refused calls
  // above used none up.
  const MIDASstreamHandle first = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, rate, 1600);
  const MIDASstreamHandle second = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, rate, 1600);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, rate, 1600), 0u) << "both channels taken";
}

// Each SID song opens a channel and a stream and closes them again, any number of times.
TEST_F(Streams, ChannelsOpenAndCloseAgainAndAgain) {
  const std::vector<std::int16_t> samples = tone(block / 2);
  MIDASstreamHandle previous = 0;
  for (int song = 0; song < 50; ++song) {
    const MIDASstreamHandle stream = open();
    ASSERT_NE(stream, 0u) << song;
    ASSERT_NE(stream, previous);
    // Each round leaves 15384 bytes unplayed when it closes, so leftovers from the song before
    // would show here.
    ASSERT_EQ(MIDASgetStreamBytesBuffered(stream), 0u) << "a new stream starts empty";
    MIDASfeedStreamData(stream, bytesOf(samples), block, false);
    render(500);
    MIDAScloseChannels();
    previous = stream;
  }
}

TEST_F(Streams, RunningDryCountsOnceEachTime) {
  const MIDASstreamHandle stream = open();
  render(2000);
  EXPECT_EQ(soundUnderrunCount(), 0u) << "a stream not fed yet is waiting, not running dry";
  const std::vector<std::int16_t> samples = tone(1000);
  MIDASfeedStreamData(stream, bytesOf(samples), 2000, false);
  // Of the 1000 samples 400 remain after this. The next 600 frames run dry part way and count
  // once; the 600 after them start dry and add nothing.
  render(600);
  EXPECT_EQ(soundUnderrunCount(), 0u);
  render(600);
  render(600);
  EXPECT_EQ(soundCounters().streamUnderruns, 1u);
  MIDASfeedStreamData(stream, bytesOf(samples), 2000, false);
  // Takes exactly the 1000 samples fed. Being empty is not yet an underrun; the single frame after
  // it, which finds no sample, is.
  render(1000);
  EXPECT_EQ(soundCounters().streamUnderruns, 1u);
  render(1);
  EXPECT_EQ(soundCounters().streamUnderruns, 2u);
  EXPECT_EQ(soundCounters().deviceUnderruns, 0u);
}

// A stream at half the mixing rate lasts twice as long and passes its samples through the
// interpolation: every other frame is a fed sample.
TEST_F(Streams, StreamAtAnotherRateIsResampled) {
  const MIDASstreamHandle stream = open(rate / 2);
  const std::vector<std::int16_t> samples = tone(4000);
  MIDASfeedStreamData(stream, bytesOf(samples), 8000, false);
  const std::vector<std::int16_t> frames = render(4000);
  const unsigned left = MIDASgetStreamBytesBuffered(stream);
  // 4000 frames at half rate use about 2000 samples, or 4000 of the 8000 bytes. The tolerance of 4
  // bytes allows for two samples either way.
  EXPECT_NEAR(left, 4000.0, 4.0) << "half of the samples played";
  // Sample i lands on frame 2 * i, whose left side is at index 4 * i; the frame after it, at 4 * i
  // + 2, holds the mean of samples i and i + 1, give or take 1 for rounding.
  for (int i = 0; i < 1990; ++i) {
    ASSERT_EQ(frames[4 * static_cast<std::size_t>(i)], samples[static_cast<std::size_t>(i)]) << i;
    const int between = (samples[static_cast<std::size_t>(i)] + samples[static_cast<std::size_t>(i) + 1]) / 2;
    ASSERT_NEAR(frames[4 * static_cast<std::size_t>(i) + 2], between, 1) << i;
  }
}

}  // namespace

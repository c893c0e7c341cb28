// The mixer's arithmetic, offline: each source scaled by its volume 0..64, sources added, the sum
// clipped instead of wrapping, a mono stream on both sides.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sound.h"
#include "platform/sound_control.h"
#include "support/fixtures.h"
#include "support/sound_support.h"

namespace {

// Known sources go through the sound layer, are rendered offline and compared sample by sample
// with integer arithmetic done in the test. moduleAt and feedConstant set the sources up, and
// render then pulls interleaved stereo, two values a frame. Channels opened by feedConstant stay
// open until the test closes them, so the looping tests call MIDAScloseChannels before the next
// case.
constexpr int frames = 22050;

class Mixing : public OfflineSound {
 protected:
  // Half a second of horizon.mod through the layer at `volume`, from its start.
  std::vector<std::int16_t> moduleAt(unsigned volume) {
    MIDASmodule module = MIDASloadModule(mediaPath("horizon.mod").c_str());
    const MIDASmodulePlayHandle play = MIDASplayModule(module, true);
    MIDASsetMusicVolume(play, volume);
    std::vector<std::int16_t> out = render(frames);
    MIDASstopModule(play);
    MIDASfreeModule(module);
    return out;
  }

  // Feeds `value` for every sample of a fresh stream at `volume` on each of `streams` channels.
  void feedConstant(int streams, std::int16_t value, unsigned volume, int samples = frames) {
    MIDASopenChannels(streams);
    const std::vector<std::int16_t> block(static_cast<std::size_t>(samples), value);
    for (int i = 0; i < streams; ++i) {
      const MIDASstreamHandle stream = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, 44100, 1600);
      MIDASsetStreamVolume(stream, volume);
      // The length is in bytes, two for each 16-bit sample.
      MIDASfeedStreamData(stream, reinterpret_cast<const std::uint8_t*>(block.data()), static_cast<unsigned>(samples * 2), false);
    }
  }
};

TEST_F(Mixing, ModuleVolumeScalesEverySample) {
  const std::vector<std::int16_t> full = moduleAt(64);
  ASSERT_LE(largestDifference(full, referenceRender(mediaPath("horizon.mod"), frames)), 1);
  // Silence would satisfy each scaling check below, since 0 times any volume is 0, so the full
  // render must be audible.
  ASSERT_GT(rootMeanSquare(full.data(), full.size()), 1000.0);
  for (unsigned volume : {0u, 1u, 16u, 32u, 63u, 64u, 200u}) {
    const std::vector<std::int16_t> scaled = moduleAt(volume);
    const int used = static_cast<int>(std::min(volume, 64u));
    for (std::size_t i = 0; i < full.size(); ++i) {
      // The product is an int, so nothing overflows before the shift, and volumes over 64 count as
      // 64.
      ASSERT_EQ(scaled[i], full[i] * used >> 6) << "volume " << volume << " sample " << i;
    }
  }
}

TEST_F(Mixing, StreamVolumeScalesEverySample) {
  struct Case {
    std::int16_t sample;
    unsigned volume;
    // The shift rounds down, not towards zero: -12001 * 32 = -384032, and over 64 that is -6000.5,
    // heard as -6001.
    std::int16_t heard;
  } cases[] = {{12000, 64, 12000}, {12000, 32, 6000}, {12000, 0, 0}, {-12001, 32, -6001}, {-32768, 64, -32768},
               {32767, 1, 511},    {100, 99, 100}};
  for (const Case& c : cases) {
    feedConstant(1, c.sample, c.volume, 100);
    const std::vector<std::int16_t> out = render(100);
    EXPECT_EQ(out[0], c.heard) << c.sample << " at " << c.volume;
    // 100 frames give 200 values, so index 199 is the right side of the last frame.
    EXPECT_EQ(out[199], c.heard) << c.sample << " at " << c.volume;
    MIDAScloseChannels();
  }
}

TEST_F(Mixing, SourcesAddAndTheSumClipsWithoutWrapping) {
  struct Case {
    std::int16_t each;
    int streams;
    std::int16_t heard;
  } cases[] = {{10000, 2, 20000}, {20000, 2, 32767}, {32767, 4, 32767}, {-20000, 2, -32768}, {-32768, 4, -32768}};
  for (const Case& c : cases) {
    feedConstant(c.streams, c.each, 64);
    const std::vector<std::int16_t> out = render(1000);
    // Two sources of 20000 make 40000, which wrapped to 16 bits would be -25536.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](std::int16_t s) { return s == c.heard; }))
        << c.streams << " x " << c.each << " gave " << out[0];
    MIDAScloseChannels();
  }
}

TEST_F(Mixing, StreamAddsToTheModule) {
  const std::vector<std::int16_t> alone = moduleAt(64);
  MIDASmodule module = MIDASloadModule(mediaPath("horizon.mod").c_str());
  // No volume is set here, so the match with moduleAt(64) also needs a new play to start at full
  // volume.
  MIDASplayModule(module, true);
  feedConstant(1, 1000, 64);
  const std::vector<std::int16_t> both = render(frames);
  for (std::size_t i = 0; i < alone.size(); ++i) {
    ASSERT_EQ(both[i], std::clamp(alone[i] + 1000, -32768, 32767)) << i;
  }
}

}  // namespace

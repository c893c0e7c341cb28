// Helpers for the sound layer's tests: a tiny module made on the spot, the offline driver started
// and frames pulled through it, media paths, and a reference rendering by libopenmpt alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A 4-channel MOD whose orders 0..orders-1 play patterns 0..orders-1 of one row each (a note and a
// pattern break), three ticks a row: it runs through its orders every orders x 60 ms and, played
// in a loop, starts again at order 0. The note is a looped square wave, a different pitch per order.
std::vector<std::uint8_t> makeTinyModule(int orders = 3, const std::string& title = "tiny loop");

std::string mediaPath(const char* name);

// Interleaved stereo frames of `path` as libopenmpt renders it alone, looping, at `rate`, read
// `blockFrames` at a time (0: in one read). libopenmpt's last bits depend on how its reads are
// split: a reference read as a driver reads (soundPeriodFrames) is what that driver plays exactly.
std::vector<std::int16_t> referenceRender(const std::string& path, int frames, int rate = 44100, int blockFrames = 0);

// Starts the offline driver at 44100 Hz for each test and closes the layer after it.
class OfflineSound : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Pulls `frames` stereo frames through the mixer.
  std::vector<std::int16_t> render(int frames);
};

// libopenmpt's rounding to 16 bits depends on how a render is cut into calls: the same song may
// differ by one step here and there. The largest difference between two renderings of equal length.
int largestDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b);

double rootMeanSquare(const std::int16_t* samples, std::size_t count);

// The sound layer started offline for in-process tests: no device and no thread; the test pulls
// the mixer's output itself.
#pragma once

#include <cstdint>
#include <vector>

// Starts the layer as the player's start-up does, on the offline driver; sets player.mixRate.
void startOfflineSound(int mixRate = 44100);
// Closes everything, so that the next test starts from scratch.
void stopOfflineSound();

// Interleaved 16-bit stereo frames pulled through the mixer.
std::vector<std::int16_t> renderFrames(int frames);
// Root mean square of the samples, 0 for silence.
double rms(const std::vector<std::int16_t>& samples);
// The strongest frequency in Hz of the left channel, by zero crossings.
double zeroCrossingFrequency(const std::vector<std::int16_t>& samples, int mixRate);

/*
 * Gives in-process tests the mixer's output as plain sample vectors and measures them. A test
 * starts the layer, pulls frames and stops it again; rms and zeroCrossingFrequency work on the
 * samples alone and touch no sound state.
 */
#include "support/offline_sound.h"

#include <cmath>

#include "platform/sound.h"
#include "platform/sound_control.h"
#include "state/player_state.h"

void startOfflineSound(int mixRate) {
  soundReset();
  player.mixRate = soundStartOffline(mixRate);
}

void stopOfflineSound() {
  MIDASstopBackgroundPlay();
  MIDASclose();
  soundReset();
}

std::vector<std::int16_t> renderFrames(int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  soundRenderOffline(out.data(), frames);
  return out;
}

double rms(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Each cycle rises through the mean once, so 440 rises in 44100 frames at 44100 Hz give 440.
// Measuring against the mean keeps a constant offset from hiding crossings.
double zeroCrossingFrequency(const std::vector<std::int16_t>& samples, int mixRate) {
  // Crossings of the left channel's mean, upwards only.
  double mean = 0.0;
  const std::size_t frames = samples.size() / 2;
  for (std::size_t i = 0; i < frames; ++i) mean += samples[2 * i];
  mean /= static_cast<double>(frames ? frames : 1);
  std::size_t crossings = 0;
  for (std::size_t i = 1; i < frames; ++i)
    if (samples[2 * (i - 1)] < mean && samples[2 * i] >= mean) ++crossings;
  return static_cast<double>(crossings) * mixRate / static_cast<double>(frames ? frames : 1);
}

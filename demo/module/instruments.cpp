#include "module/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
// The rate at which a sample plays at C-3 (period 214 on a PAL Amiga), which the drums are made for.
constexpr double drumRate = 3546894.6 / 214.0;

// A repeatable noise source (a 32-bit linear congruential generator), -1..1.
struct Noise {
  uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

std::vector<int8_t> toBytes(const std::vector<double>& wave, double peak = 0.94) {
  double largest = 1e-9;
  for (double v : wave) largest = std::max(largest, std::abs(v));
  std::vector<int8_t> out;
  for (double v : wave) out.push_back(static_cast<int8_t>(std::lround(v / largest * 127.0 * peak)));
  if (out.size() % 2) out.push_back(0);
  return out;
}

// A pitched sound of whole cycles: harmonic k of each cycle has the amplitude
// level(t) × overtone(k) × brightness-filter(k, t), where t runs over the cycles. The last cycle
// is the steady sound that loops.
ModSample cycles(const char* name, int cycleLength, int cycleCount, int volume,
                 const std::function<double(int)>& overtone,
                 const std::function<double(double)>& level,
                 const std::function<double(double)>& cutoff) {
  std::vector<double> wave;
  const int harmonics = cycleLength / 2 - 1;
  for (int c = 0; c < cycleCount; ++c) {
    // The last cycle is computed with the settled values, so the loop has no seam.
    double t = static_cast<double>(std::min(c, cycleCount - 1)) / (cycleCount - 1);
    double a = level(t), fc = cutoff(t);
    for (int i = 0; i < cycleLength; ++i) {
      double phase = 2.0 * pi * i / cycleLength, v = 0.0;
      for (int k = 1; k <= harmonics; ++k) {
        double filter = 1.0 / (1.0 + std::pow(k / fc, 4.0));
        v += overtone(k) * filter * std::sin(k * phase);
      }
      wave.push_back(a * v);
    }
  }
  ModSample s;
  s.name = name;
  s.data = toBytes(wave);
  s.volume = volume;
  s.loopLength = cycleLength;
  s.loopStart = static_cast<int>(s.data.size()) - cycleLength;
  return s;
}

ModSample oneShot(const char* name, double seconds, int volume,
                  const std::function<double(double, Noise&)>& voice) {
  std::vector<double> wave;
  Noise noise{0x2468ace1u};
  const int count = static_cast<int>(seconds * drumRate);
  for (int i = 0; i < count; ++i) wave.push_back(voice(i / drumRate, noise));
  // Readers of this format expect a one-shot sample to begin with two silent bytes.
  wave[0] = wave[1] = 0.0;
  ModSample s;
  s.name = name;
  s.data = toBytes(wave, 0.98);
  s.volume = volume;
  return s;
}

ModSample kick() {
  double phase = 0.0;
  return oneShot("kick", 0.30, 64, [phase](double t, Noise& noise) mutable {
    // A sine whose pitch falls fast from 160 Hz to 48 Hz, with a click of noise on top.
    double frequency = 48.0 + 112.0 * std::exp(-t / 0.028);
    phase += 2.0 * pi * frequency / drumRate;
    double body = std::sin(phase) * std::exp(-t / 0.14);
    double click = noise.next() * std::exp(-t / 0.002) * 0.5;
    return std::tanh(1.6 * (body + click));
  });
}

ModSample snare() {
  double previous = 0.0;
  return oneShot("snare", 0.24, 58, [previous](double t, Noise& noise) mutable {
    double tone = std::sin(2.0 * pi * 190.0 * t) * std::exp(-t / 0.04) * 0.7;
    // Noise with its lowest frequencies taken out, like the rattle of the snare wires.
    double white = noise.next();
    double bright = white - 0.6 * previous;
    previous = white;
    return tone + bright * std::exp(-t / 0.075);
  });
}

ModSample hat(const char* name, double seconds, double decay, int volume) {
  double a = 0.0, b = 0.0;
  return oneShot(name, seconds, volume, [a, b, decay](double t, Noise& noise) mutable {
    // Twice-differenced noise: only the hiss of a cymbal is left.
    double white = noise.next();
    double once = white - a;
    double twice = once - b;
    a = white;
    b = once;
    return twice * std::exp(-t / decay);
  });
}

}  // namespace

void makeInstruments(std::array<ModSample, sampleSlots>& samples) {
  samples[kickSample - 1] = kick();
  samples[snareSample - 1] = snare();
  samples[closedHatSample - 1] = hat("closed hat", 0.06, 0.012, 40);
  samples[openHatSample - 1] = hat("open hat", 0.30, 0.08, 36);
  // Bass: a sawtooth plucked bright, closing to a round tone that holds.
  samples[bassSample - 1] = cycles(
      "pluck bass", 64, 72, 64, [](int k) { return 1.0 / k; },
      [](double t) { return 0.55 + 0.45 * std::exp(-t * 5.0); },
      [](double t) { return 2.5 + 9.0 * std::exp(-t * 6.0); });
  // Chords: a soft square that rings and fades, for arpeggios.
  samples[chordSample - 1] = cycles(
      "arp chord", 32, 420, 34, [](int k) { return k % 2 ? 1.0 / k : 0.25 / k; },
      [](double t) { return 0.12 + 0.88 * std::exp(-t * 4.0); },
      [](double t) { return 3.0 + 5.0 * std::exp(-t * 3.0); });
  // Lead: a narrow pulse, bright at first and mellower as it sustains.
  samples[leadSample - 1] = cycles(
      "pulse lead", 32, 96, 46,
      [](int k) { return std::sin(pi * k * 0.3) / k; },
      [](double t) { return 0.7 + 0.3 * std::exp(-t * 4.0); },
      [](double t) { return 4.0 + 6.0 * std::exp(-t * 5.0); });
  const char* credits[] = {"", "vinyl morning", "composed in code by", "the ZUNK! team", "",
                           "free to share, see", "the demo's credits"};
  for (int i = 0; i < 7; ++i) samples[leadSample + i].name = credits[i];
}


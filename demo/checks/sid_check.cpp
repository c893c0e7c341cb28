// zunk_sid_check: plays a PSID file through libsidplay1 and checks that it makes sound; with
// --frequency, also that the sound is one steady tone of that pitch.
//
//   zunk_sid_check FILE [--seconds S] [--frequency HZ]
//   exit status 0 when every check passes; each check's result is printed.
//
// libsidplay1 allows one emulator engine per process, so this program makes exactly one.

#include <sidplay/player.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 44100;

int failures = 0;

void report(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "pass" : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// The pitch of a steady tone from the spacing of its upward zero crossings, after taking out any
// DC offset the chip's output stage adds.
double measureFrequency(const std::vector<int16_t>& samples) {
  double mean = 0.0;
  for (int16_t s : samples) mean += s;
  mean /= samples.size();
  long first = -1, last = -1, crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] - mean < 0 && samples[i] - mean >= 0) {
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i);
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) * static_cast<double>(sampleRate) / (last - first);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zunk_sid_check FILE [--seconds S] [--frequency HZ]\n");
    return 2;
  }
  double seconds = 10.0, frequency = 0.0;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (key == "--frequency") frequency = std::atof(argv[i + 1]);
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::vector<ubyte> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    std::fprintf(stderr, "zunk_sid_check: %s: cannot read\n", argv[1]);
    return 1;
  }

  emuEngine engine;
  emuConfig config;
  engine.getConfig(config);
  config.frequency = sampleRate;
  config.bitsPerSample = SIDEMU_16BIT;
  config.sampleFormat = SIDEMU_SIGNED_PCM;
  config.channels = SIDEMU_MONO;
  config.clockSpeed = SIDTUNE_CLOCK_PAL;
  engine.setConfig(config);

  sidTune tune(bytes.data(), static_cast<udword>(bytes.size()));
  sidTuneInfo info;
  tune.getInfo(info);
  report(static_cast<bool>(tune), std::string("loads (") + (info.statusString ? info.statusString : "") + ")");
  if (!tune) return 1;
  std::printf("%s: \"%s\" by %s, %s, %u song(s), start song %u, load $%04X init $%04X play $%04X\n",
              argv[1], info.nameString ? info.nameString : "", info.authorString ? info.authorString : "",
              info.formatString ? info.formatString : "", info.songs, info.startSong, info.loadAddr,
              info.initAddr, info.playAddr);
  report(sidEmuInitializeSong(engine, tune, info.startSong), "starts its first song");

  std::vector<int16_t> samples(static_cast<size_t>(seconds * sampleRate));
  sidEmuFillBuffer(engine, tune, samples.data(), static_cast<udword>(samples.size() * sizeof(int16_t)));
  double mean = 0.0;
  for (int16_t s : samples) mean += s;
  mean /= samples.size();
  double sumSquares = 0.0;
  int quietSeconds = 0;
  for (size_t start = 0; start + sampleRate <= samples.size(); start += sampleRate) {
    double s = 0.0;
    for (size_t i = start; i < start + sampleRate; ++i) s += (samples[i] - mean) * (samples[i] - mean);
    sumSquares += s;
    if (std::sqrt(s / sampleRate) < 300.0) ++quietSeconds;
  }
  double rms = std::sqrt(sumSquares / samples.size());
  std::printf("rendered %.1f s, loudness (RMS) %.0f of 32768, %d quiet second(s)\n", seconds, rms,
              quietSeconds);
  report(rms > 1000.0, "is clearly audible");
  report(quietSeconds == 0, "has sound in every second");
  if (frequency > 0.0) {
    // Leave the first half second out, while the envelope settles.
    std::vector<int16_t> steady(samples.begin() + sampleRate / 2, samples.end());
    double measured = measureFrequency(steady);
    std::printf("steady tone at %.2f Hz\n", measured);
    report(std::abs(measured - frequency) < frequency * 0.005,
           "sounds at " + std::to_string(frequency) + " Hz within half a percent");
  }
  return failures ? 1 : 0;
}

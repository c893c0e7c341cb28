// zunk_module_check: loads a module with libopenmpt, renders it from start to end and checks that
// it is music and not silence or noise of a broken file: long enough, with sound in nearly every
// second, and without clipping.
//
//   zunk_module_check FILE [--min-seconds S] [--channels N]
//   exit status 0 when every check passes; each check's result is printed.

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 48000;

int failures = 0;

void report(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "pass" : "FAIL", what.c_str());
  if (!ok) ++failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zunk_module_check FILE [--min-seconds S] [--channels N]\n");
    return 2;
  }
  double minSeconds = 60.0;
  int channels = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--min-seconds") minSeconds = std::atof(argv[i + 1]);
    else if (key == "--channels") channels = std::atoi(argv[i + 1]);
  }
  try {
    std::ifstream file(argv[1], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    openmpt::module mod(bytes);
    double duration = mod.get_duration_seconds();
    std::printf("%s: \"%s\", %s, %d channels, %.1f s\n", argv[1], mod.get_metadata("title").c_str(),
                mod.get_metadata("type_long").c_str(), mod.get_num_channels(), duration);
    report(duration >= minSeconds, "lasts at least " + std::to_string(minSeconds) + " s");
    if (channels) report(mod.get_num_channels() == channels, "has " + std::to_string(channels) + " channels");

    // Render the whole song once, a second at a time, and measure each second's loudness.
    mod.set_repeat_count(0);
    std::vector<float> second(sampleRate);
    int seconds = 0, audible = 0;
    double sumSquares = 0.0, peak = 0.0;
    long long total = 0;
    for (;;) {
      size_t got = mod.read(sampleRate, second.size(), second.data());
      if (got == 0) break;
      double s = 0.0;
      for (size_t i = 0; i < got; ++i) {
        s += second[i] * second[i];
        peak = std::max(peak, static_cast<double>(std::abs(second[i])));
      }
      sumSquares += s;
      total += static_cast<long long>(got);
      ++seconds;
      if (std::sqrt(s / got) > 0.01) ++audible;
    }
    double rms = total ? std::sqrt(sumSquares / total) : 0.0;
    std::printf("rendered %d s, loudness (RMS) %.3f, peak %.3f, %d of %d seconds audible\n", seconds,
                rms, peak, audible, seconds);
    report(rms > 0.03, "is clearly audible overall");
    report(audible >= seconds * 9 / 10, "has sound in at least nine seconds out of ten");
    report(peak < 1.0, "does not clip");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zunk_module_check: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return failures ? 1 : 0;
}

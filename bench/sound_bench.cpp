// The sound layer's costs, beside libopenmpt's own in the same run:
//   - mixing one second of a real module through the layer (offline, in device-sized calls)
//     against libopenmpt rendering the same module alone in the same calls: the layer's overhead;
//   - the time from MIDASplayModule to the first non-silent sample at the driver's callback, for
//     the "No sound" thread and the SDL device through its disk driver;
//   - with --soak=SECONDS, a real-time run of a module and a stream fed at the SID player's pace,
//     through both drivers, and the underruns it counted.
//
//   build/bench/sound_bench [--soak=60] [--benchmark_repetitions=5] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_control.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int rate = 44100;
constexpr int period = 1024;  // frames per device callback
const char* const songs[] = {"horizon.mod", "centiped.s3m", "mario.xm", "bigmarch.it"};

std::string mediaPath(const char* name) { return std::string(ZUNK_MEDIA_DIR) + "/" + name; }

std::vector<char> readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::int16_t frames[period * 2];

void libopenmptAlone(benchmark::State& state) {
  const std::vector<char> bytes = readBytes(mediaPath(songs[state.range(0)]));
  std::ostringstream log;
  openmpt::module module(bytes.data(), bytes.size(), log);
  module.set_repeat_count(-1);
  module.ctl_set_integer("dither", 0);
  for (auto _ : state) {
    for (int done = 0; done < rate; done += period) module.read_interleaved_stereo(rate, period, frames);
    benchmark::DoNotOptimize(frames);
  }
  state.SetLabel(songs[state.range(0)]);
}

void startOffline() {
  soundReset();
  soundUseOfflineDriver(rate);
  MIDASstartup();
  MIDASconfig();
  MIDASinit();
}

void throughTheLayer(benchmark::State& state, bool withStream) {
  startOffline();
  MIDASmodule module = MIDASloadModule(mediaPath(songs[state.range(0)]).c_str());
  MIDASplayModule(module, true);
  MIDASstreamHandle stream = 0;
  static std::int16_t block[8192];
  if (withStream) {
    std::fill(std::begin(block), std::end(block), std::int16_t{300});
    MIDASopenChannels(1);
    stream = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, rate, 1600);
  }
  for (auto _ : state) {
    for (int done = 0; done < rate; done += period) {
      if (withStream && MIDASgetStreamBytesBuffered(stream) < 16384)
        MIDASfeedStreamData(stream, reinterpret_cast<const std::uint8_t*>(block), 16384, false);
      soundRenderOffline(frames, period);
    }
    benchmark::DoNotOptimize(frames);
  }
  state.SetLabel(songs[state.range(0)]);
  state.counters["underruns"] = soundUnderrunCount();
  soundReset();
}

void soundLayerModule(benchmark::State& state) { throughTheLayer(state, false); }
void soundLayerModuleAndStream(benchmark::State& state) { throughTheLayer(state, true); }

// Song by song, so that each comparison runs side by side in time.
void registerBenchmarks() {
  for (int song = 0; song < 4; ++song) {
    benchmark::RegisterBenchmark("libopenmptAlone", libopenmptAlone)->Arg(song)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("soundLayerModule", soundLayerModule)->Arg(song)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("soundLayerModuleAndStream", soundLayerModuleAndStream)->Arg(song)->Unit(benchmark::kMillisecond);
  }
}

// Keeps each benchmark's fastest time per second of audio (over --benchmark_repetitions), to put
// the layer beside libopenmpt at the end.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> realTime;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const auto [it, fresh] = realTime.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
      if (!fresh) it->second = std::min(it->second, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void printOverhead(const CollectingReporter& reporter) {
  std::printf("\nOverhead of the layer over libopenmpt alone (time per second of audio):\n");
  for (int i = 0; i < 4; ++i) {
    const auto find = [&](const char* name) {
      const auto it = reporter.realTime.find(std::string(name) + "/" + std::to_string(i));
      return it == reporter.realTime.end() ? 0.0 : it->second;
    };
    const double alone = find("libopenmptAlone"), layer = find("soundLayerModule"),
                 stream = find("soundLayerModuleAndStream");
    if (alone <= 0) continue;
    std::printf("  %-13s libopenmpt %.2f ms, layer %.2f ms (%+.1f%%), layer with a stream %.2f ms (%+.1f%%)\n", songs[i],
                alone, layer, 100.0 * (layer / alone - 1.0), stream, 100.0 * (stream / alone - 1.0));
  }
}

// Starts the layer on a real driver: "nosound" or the SDL device through the disk driver.
bool startDriver(const char* answer) {
  soundReset();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("ZUNK_SOUND_SETUP", answer, 1);
  MIDASstartup();
  if (!MIDASconfig()) return false;
  MIDASinit();
  return MIDASstartBackgroundPlay(0);
}

void measureLatency(const char* answer, const char* driverName) {
  if (!startDriver(answer)) return;
  const int take = MIDASgetOption(MIDAS_OPTION_DEVICEFRAMES);
  MIDASmodule module = MIDASloadModule(mediaPath(songs[0]).c_str());
  std::vector<double> milliseconds;
  for (int trial = 0; trial < 25; ++trial) {
    soundArmFirstSoundProbe();
    const auto start = Clock::now();
    const MIDASmodulePlayHandle play = MIDASplayModule(module, true);
    while (soundFirstSoundNanoseconds() == 0 && Clock::now() - start < std::chrono::seconds(1))
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    const std::int64_t first = soundFirstSoundNanoseconds();
    if (first != 0) milliseconds.push_back((first - start.time_since_epoch().count()) / 1e6);
    MIDASstopModule(play);
    std::this_thread::sleep_for(std::chrono::milliseconds(7 + trial % 5 * 5));  // another phase of the period
  }
  soundReset();
  std::sort(milliseconds.begin(), milliseconds.end());
  if (milliseconds.empty()) return;
  std::printf("  %-28s median %.1f ms, max %.1f ms over %zu starts (the driver takes %.1f ms at once)\n", driverName,
              milliseconds[milliseconds.size() / 2], milliseconds.back(), milliseconds.size(), 1000.0 * take / rate);
}

// A module plays while a stream is fed as the SID player feeds it, for `seconds` of real time.
void soak(const char* answer, const char* driverName, int seconds) {
  if (!startDriver(answer)) return;
  MIDASmodule module = MIDASloadModule(mediaPath(songs[0]).c_str());
  MIDASplayModule(module, true);
  MIDASopenChannels(1);
  const MIDASstreamHandle stream = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, rate, 1600);
  static std::int16_t block[8192];
  std::fill(std::begin(block), std::end(block), std::int16_t{300});
  const auto start = Clock::now();
  for (const auto end = start + std::chrono::seconds(seconds); Clock::now() < end;) {
    if (MIDASgetStreamBytesBuffered(stream) < 16384)
      MIDASfeedStreamData(stream, reinterpret_cast<const std::uint8_t*>(block), 16384, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));  // a frame of the player's main loop
  }
  const SoundCounters counters = soundCounters();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  soundReset();
  std::printf("  %-28s %d s: %llu frames mixed (%.3f of real time), stream underruns %u, device underruns %u\n",
              driverName, seconds, static_cast<unsigned long long>(counters.framesMixed),
              counters.framesMixed / (elapsed * rate), counters.streamUnderruns, counters.deviceUnderruns);
}

}  // namespace

int main(int argc, char** argv) {
  int soakSeconds = 0;
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--soak=", 7) == 0) soakSeconds = std::atoi(argv[i] + 7);
    else arguments.push_back(argv[i]);
  }
  int count = static_cast<int>(arguments.size());
  registerBenchmarks();
  benchmark::Initialize(&count, arguments.data());
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printOverhead(reporter);

  std::printf("\nFrom MIDASplayModule to the first non-silent sample at the driver's callback (%s):\n", songs[0]);
  measureLatency("nosound", "No sound thread");
  measureLatency("default", "SDL device (disk driver)");
  if (soakSeconds > 0) {
    std::printf("\nReal-time run, module and SID-paced stream:\n");
    soak("nosound", "No sound thread", soakSeconds);
    soak("default", "SDL device (disk driver)", soakSeconds);
  }
  benchmark::Shutdown();
  return 0;
}

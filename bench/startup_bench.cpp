// A disk of 100 packages: start-up of the whole player to its first sample, beside reading the
// packages' chunk headers alone; and an icon released on the turntable to the first sample of the
// new package's song. The player runs in-process on the scripted window with the "No sound" driver,
// which consumes at real-time pace like a device; the sound layer's probe records when the mixer
// first puts out a sample that is not silence.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "data/catalog.h"
#include "data/package.h"
#include "data/package_writer.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"

namespace fs = std::filesystem;

namespace {

constexpr int diskPackages = 100;

std::int64_t nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 100 packages cycled from the demo disk, and its skin; with `silentFirst`, package 0 has no songs
// so that nothing plays until an icon is dropped.
const std::string& disk(bool silentFirst) {
  static std::string folders[2];
  std::string& folder = folders[silentFirst];
  if (!folder.empty()) return folder;
  folder = (fs::temp_directory_path() / (silentFirst ? "zunk-bench-disk-silent" : "zunk-bench-disk")).string();
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(ZUNK_DEMO_DISK))
    if (entry.path().extension() == ".znk") sources.push_back(entry.path());
  std::sort(sources.begin(), sources.end());
  fs::copy_file(fs::path(ZUNK_DEMO_DISK) / "system.dat", fs::path(folder) / "system.dat");
  for (int i = 0; i < diskPackages; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d.znk", i);
    if (i == 0 && silentFirst) {
      PackageContents empty;
      empty.picture.assign(256 * 256, 0x00404040);
      writePackageFile((fs::path(folder) / name).string(), empty);
    } else {
      fs::copy_file(sources[static_cast<std::size_t>(i) % sources.size()], fs::path(folder) / name);
    }
  }
  return folder;
}

void startFresh() {
  resetPlayerState();
  scriptedReset();
  soundReset();
  setenv("ZUNK_SOUND_SETUP", "nosound", 1);
}

void chunkHeadersAlone(benchmark::State& state) {
  fs::current_path(disk(false));
  std::vector<PackageChunk> chunks;
  for (auto _ : state) {
    for (int i = 0; i < diskPackages; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%03d.znk", i);
      listChunks(name, chunks);
      benchmark::DoNotOptimize(chunks.data());
    }
  }
}

// The catalog as start-up builds it: every package read, its picture loaded and its grooves drawn.
void scanPackagesAlone(benchmark::State& state) {
  fs::current_path(disk(false));
  for (auto _ : state) {
    startFresh();
    player.mainWindow = windowCreate(ClientRect{0, 0, 400, 300}, "", nullptr);
    scanPackages();
    benchmark::DoNotOptimize(player.catalog.packageCount);
  }
}

void startupToFirstSample(benchmark::State& state) {
  fs::current_path(disk(false));
  for (auto _ : state) {
    startFresh();
    soundArmFirstSoundProbe();
    const std::int64_t start = nowNanoseconds();
    scriptedOnIdle([] {
      if (soundFirstSoundNanoseconds() != 0) scriptedClose();
    });
    playerMain();
    state.SetIterationTime(static_cast<double>(soundFirstSoundNanoseconds() - start) * 1e-9);
  }
}

// The argument is the strip slot of the icon dropped: slot 1 holds a package of SID tunes, slot 2
// one whose first song is a module.
void dropToFirstSample(benchmark::State& state) {
  fs::current_path(disk(true));
  const int slotX = 42 + 45 * static_cast<int>(state.range(0));
  for (auto _ : state) {
    startFresh();
    std::int64_t released = 0;
    state.SetLabel(state.range(0) == 1 ? "SID tune" : "module");
    int passes = 0;
    scriptedOnIdle([&] {
      ++passes;
      if (passes == 3) {
        soundArmFirstSoundProbe();
        scriptedPointer(WM_LBUTTONDOWN, slotX, 22);
        scriptedPointer(WM_MOUSEMOVE, 116, 172);
        released = nowNanoseconds();
        scriptedPointer(WM_LBUTTONUP, 116, 172);
      } else if (passes > 3 && soundFirstSoundNanoseconds() != 0) {
        scriptedClose();
      }
    });
    playerMain();
    state.SetIterationTime(static_cast<double>(soundFirstSoundNanoseconds() - released) * 1e-9);
  }
}

// The player's peak memory after the start-ups above, 100 packages in its catalog.
void peakMemory(benchmark::State& state) {
  for (auto _ : state) {
  }
  long peak = 0;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "VmHWM: %ld", &peak) == 1) break;
    std::fclose(status);
  }
  state.counters["peak_kB"] = static_cast<double>(peak);
}

BENCHMARK(chunkHeadersAlone)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(scanPackagesAlone)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(startupToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(dropToFirstSample)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(peakMemory)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

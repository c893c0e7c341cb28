// Disks of 10, 100 and 1000 packages: the catalog built at start-up beside reading every byte of
// the packages and beside reading their chunk headers alone; start-up of the whole player to its
// first frame and to its first sample; the memory of a player started on each disk (a process of
// its own per disk); and an icon released on the turntable to the first sample of the new
// package's song. The player runs in-process on the scripted window with the "No sound" driver,
// which consumes at real-time pace like a device; the sound layer's probe records when the mixer
// first puts out a sample that is not silence.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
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

constexpr int dropDiskPackages = 100;

std::int64_t nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string packageName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "%04d.znk", i);
  return name;
}

// `packages` packages cycled from the demo disk (hard links, so that a disk of 1000 costs no room),
// and its skin; with `silentFirst`, package 0 has no songs so that nothing plays until an icon is
// dropped.
const std::string& disk(int packages, bool silentFirst = false) {
  static std::map<std::pair<int, bool>, std::string> folders;
  std::string& folder = folders[{packages, silentFirst}];
  if (!folder.empty()) return folder;
  // A folder of its own (never a fixed name, which could be anyone's), removed at exit.
  static std::vector<std::string> made;
  char pattern[] = "/tmp/zunk-bench-disk-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  folder = pattern;
  if (made.empty())
    std::atexit([] {
      std::error_code ignored;
      fs::current_path("/", ignored);
      for (const std::string& each : made) fs::remove_all(each, ignored);
    });
  made.push_back(folder);
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(ZUNK_DEMO_DISK))
    if (entry.path().extension() == ".znk") sources.push_back(entry.path());
  std::sort(sources.begin(), sources.end());
  fs::copy_file(fs::path(ZUNK_DEMO_DISK) / "system.dat", fs::path(folder) / "system.dat");
  for (int i = 0; i < packages; ++i) {
    const fs::path target = fs::path(folder) / packageName(i);
    if (i == 0 && silentFirst) {
      PackageContents empty;
      empty.picture.assign(256 * 256, 0x00404040);
      writePackageFile(target.string(), empty);
      continue;
    }
    std::error_code linked;
    fs::create_hard_link(sources[static_cast<std::size_t>(i) % sources.size()], target, linked);
    if (linked) fs::copy_file(sources[static_cast<std::size_t>(i) % sources.size()], target);
  }
  return folder;
}

// Every byte of every package read once, in blocks: what any start-up that looks at all the bytes pays.
std::int64_t readEveryByte(int packages) {
  static std::uint8_t block[65536];
  std::int64_t total = 0;
  for (int i = 0; i < packages; ++i) {
    std::FILE* file = std::fopen(packageName(i).c_str(), "rb");
    if (!file) continue;
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) total += static_cast<std::int64_t>(got);
    std::fclose(file);
  }
  return total;
}

void startFresh() {
  resetPlayerState();
  scriptedReset();
  soundReset();
  setenv("ZUNK_SOUND_SETUP", "nosound", 1);
}

void readingEveryByte(benchmark::State& state) {
  const int packages = static_cast<int>(state.range(0));
  fs::current_path(disk(packages));
  std::int64_t bytes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bytes = readEveryByte(packages));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void chunkHeadersAlone(benchmark::State& state) {
  const int packages = static_cast<int>(state.range(0));
  fs::current_path(disk(packages));
  std::vector<PackageChunk> chunks;
  for (auto _ : state) {
    for (int i = 0; i < packages; ++i) {
      listChunks(packageName(i).c_str(), chunks);
      benchmark::DoNotOptimize(chunks.data());
    }
  }
}

// The catalog as start-up builds it (song tables, picture places and icons), and in the same
// iterations every byte of the packages read, for the ratio of the two.
void scanPackagesBesideReading(benchmark::State& state) {
  const int packages = static_cast<int>(state.range(0));
  fs::current_path(disk(packages));
  double scanning = 0, reading = 0;
  for (auto _ : state) {
    std::int64_t start = nowNanoseconds();
    benchmark::DoNotOptimize(readEveryByte(packages));
    reading += static_cast<double>(nowNanoseconds() - start);
    startFresh();
    player.mainWindow = windowCreate(ClientRect{0, 0, 400, 300}, "", nullptr);
    start = nowNanoseconds();
    scanPackages();
    const double took = static_cast<double>(nowNanoseconds() - start);
    scanning += took;
    state.SetIterationTime(took * 1e-9);
    benchmark::DoNotOptimize(player.catalog.packageCount);
  }
  state.counters["x_reading"] = scanning / reading;
}

// Start-up to the first presented frame and to the first sample that is not silence.
void startupToFirstFrameAndSample(benchmark::State& state) {
  const int packages = static_cast<int>(state.range(0));
  fs::current_path(disk(packages));
  double frames = 0, reading = 0;
  for (auto _ : state) {
    std::int64_t start = nowNanoseconds();
    benchmark::DoNotOptimize(readEveryByte(packages));
    reading += static_cast<double>(nowNanoseconds() - start);
    startFresh();
    soundArmFirstSoundProbe();
    std::int64_t firstFrame = 0;
    start = nowNanoseconds();
    scriptedOnIdle([&] {
      if (firstFrame == 0 && scriptedPresentCount() > 0) firstFrame = nowNanoseconds();
      if (firstFrame != 0 && soundFirstSoundNanoseconds() != 0) scriptedClose();
    });
    playerMain();
    frames += static_cast<double>(firstFrame - start);
    state.SetIterationTime(static_cast<double>(soundFirstSoundNanoseconds() - start) * 1e-9);
  }
  state.counters["first_frame_ms"] = frames / static_cast<double>(state.iterations()) / 1e6;
  state.counters["frame_x_reading"] = frames / reading;
}

// The argument is the strip slot of the icon dropped: slot 1 holds a package of SID tunes, slot 2
// one whose first song is a module.
void dropToFirstSample(benchmark::State& state) {
  fs::current_path(disk(dropDiskPackages, true));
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

long statusKilobytes(const char* field) {
  long value = 0;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
      if (std::strncmp(line, field, length) == 0 && std::sscanf(line + length, "%ld", &value) == 1) break;
    std::fclose(status);
  }
  return value;
}

// Run as `startup_bench --resident N`: starts the player on the disk of N packages, lets it play
// for 50 passes and prints its resident and peak memory in kB. A process of its own, so that no
// other run's memory is counted.
int residentAfterStartup(int packages) {
  fs::current_path(disk(packages));
  startFresh();
  long resident = 0;
  int passes = 0;
  scriptedOnIdle([&] {
    if (++passes == 50) {
      resident = statusKilobytes("VmRSS:");
      scriptedClose();
    }
  });
  playerMain();
  std::printf("%ld %ld\n", resident, statusKilobytes("VmHWM:"));
  return 0;
}

void residentMemory(benchmark::State& state) {
  const int packages = static_cast<int>(state.range(0));
  long resident = 0, peak = 0;
  for (auto _ : state) {
    const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --resident " + std::to_string(packages);
    std::FILE* child = popen(command.c_str(), "r");
    if (!child || std::fscanf(child, "%ld %ld", &resident, &peak) != 2) state.SkipWithError("the measuring run failed");
    if (child) pclose(child);
  }
  state.counters["rss_kB"] = static_cast<double>(resident);
  state.counters["peak_kB"] = static_cast<double>(peak);
  // The goal: 25 MB and 16 KB a package.
  state.counters["goal_kB"] = 25.0 * 1024 + 16.0 * packages;
}

#define ZUNK_DISK_SIZES ->Arg(10)->Arg(100)->Arg(1000)
BENCHMARK(readingEveryByte) ZUNK_DISK_SIZES->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(chunkHeadersAlone) ZUNK_DISK_SIZES->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(scanPackagesBesideReading) ZUNK_DISK_SIZES->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(startupToFirstFrameAndSample) ZUNK_DISK_SIZES->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(dropToFirstSample)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(residentMemory) ZUNK_DISK_SIZES->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--resident") == 0) return residentAfterStartup(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

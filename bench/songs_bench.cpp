// What the songs cost the player, beside the emulator alone in the same run:
//   - SID, per block of 16384 bytes (8192 samples), over the song's first 300 blocks, on the same
//     engine (the player's sidEngine): libsidplay1's own sidEmuFillBuffer of one block; the same
//     pump written out by hand (feed the block, render it anew); and the player's pumpSidStream,
//     whose emulator counts each routine's instructions against the player's bound; in CPU time of
//     the whole process. The first two run libsidplay1 without a bound, as Debian builds it.
//   - The main loop's pass between messages, pumpSidStream and composeFrame, with a module and with
//     a SID song playing on the offline driver (and the pass that feeds a block), against the time
//     one block of 8192 samples lasts at 44100 Hz.
//
//   build/bench/songs_bench [Google Benchmark flags]
//
// Without arguments every case runs 9 times in random order; a table of medians ends the report.
#include <benchmark/benchmark.h>
#include <sidplay/player.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/scene.h"
#include "app/shell.h"
#include "app/player_commands.h"
#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "data/package_writer.h"
#include "platform/file_system.h"
#include "platform/sound.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"

// The player's one engine, defined in audio/sid_playback.cpp.
extern emuEngine sidEngine;

namespace {

constexpr int rate = 44100;
constexpr int blockBytes = 16384;
constexpr int blockSamples = blockBytes / 2;
constexpr int blocksPerRun = 300;  // 56 s of each song, the same stretch on both sides
constexpr double blockMilliseconds = 1000.0 * blockSamples / rate;

struct Tune {
  std::string name;
  std::vector<std::uint8_t> bytes;
};
std::vector<Tune> tunes;
std::string workFolder;

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string tunePackage(std::size_t i) { return "tune-" + std::to_string(i) + ".znk"; }

// A fresh folder with the fixture disk (a skin and three packages: modules first, then a SID tune)
// and one package per tune; it becomes the working directory.
bool prepareFolder() {
  workFolder = temporaryFolderMake("zunk-songs-bench");
  if (workFolder.empty()) return false;
  for (const auto& entry : std::filesystem::directory_iterator(ZUNK_FIXTURE_DISK))
    std::filesystem::copy(entry.path(), workFolder + "/" + entry.path().filename().string());
  std::filesystem::current_path(workFolder);
  const std::string media[] = {std::string(ZUNK_MEDIA_DIR) + "/consult.sid",
                               std::string(ZUNK_DEMO_MEDIA_DIR) + "/sanction.sid",
                               std::string(ZUNK_DEMO_MEDIA_DIR) + "/transylv.sid",
                               std::string(ZUNK_DEMO_MEDIA_DIR) + "/sixpack.sid",
                               std::string(ZUNK_DEMO_MEDIA_DIR) + "/everlast.sid",
                               std::string(ZUNK_DEMO_MEDIA_DIR) + "/hypspace.sid"};
  for (const std::string& path : media) {
    Tune t{std::filesystem::path(path).filename().string(), readBytes(path)};
    if (t.bytes.empty()) return false;
    PackageContents c;
    c.songs.push_back({SIDP, t.bytes});
    if (!writePackageFile(tunePackage(tunes.size()), c)) return false;
    tunes.push_back(std::move(t));
  }
  return true;
}

void startOfflineLayer() {
  soundReset();
  player.mixRate = soundStartOffline(rate);
}

void stopOfflineLayer() {
  stopPlayback();
  MIDASstopBackgroundPlay();
  MIDASclose();
  soundReset();
}

// The tune's package holds one song, right after the 20-byte chunk header.
void startTune(const Tune& t, std::size_t index) {
  resetPlayerState();
  startOfflineLayer();
  player.songBuffer.assign(t.bytes.size(), 0);
  startSidSong(tunePackage(index).c_str(), 20, static_cast<std::int32_t>(t.bytes.size()));
}

std::int16_t frames[blockSamples * 2];

// One block through the player: what the stream took is played (not timed), then the pump feeds
// the next block and renders the one after it.
void playerBlock(benchmark::State& state) {
  const auto i = static_cast<std::size_t>(state.range(0));
  startTune(tunes[i], i);
  for (auto _ : state) {
    state.PauseTiming();
    soundRenderOffline(frames, blockSamples);
    state.ResumeTiming();
    pumpSidStream();
  }
  stopOfflineLayer();
  state.SetLabel(tunes[i].name);
}

// The tune started by the player, which leaves the engine configured as it plays; then the player
// stops and the engine is the caller's, with the song initialised and 64 KB rendered ahead as the
// player does.
struct RawTune {
  sidTune tune;
  explicit RawTune(std::size_t i) : tune((startTune(tunes[i], i), stopOfflineLayer(), tunes[i].bytes.data()),
                                         static_cast<udword>(tunes[i].bytes.size())) {
    sidTuneInfo info;
    tune.getInfo(info);
    sidEmuSetInstructionLimit(0);  // the interpreter's own loop, as without our patch
    sidEmuInitializeSong(sidEngine, tune, info.startSong);
    sidEmuFillBuffer(sidEngine, tune, ring, sizeof ring);
  }
  static std::uint8_t ring[4 * blockBytes];
};
std::uint8_t RawTune::ring[4 * blockBytes];

// libsidplay1 alone on the same engine, one block after the other.
void emulatorAlone(benchmark::State& state) {
  const auto i = static_cast<std::size_t>(state.range(0));
  RawTune raw(i);
  int block = 0;
  for (auto _ : state) {
    sidEmuFillBuffer(sidEngine, raw.tune, RawTune::ring + block * blockBytes, blockBytes);
    block = (block + 1) % 4;
  }
  benchmark::DoNotOptimize(RawTune::ring);
  state.SetLabel(tunes[i].name);
}

// The pump written out by hand, without the bound: the stream plays a block (not timed), then
// the block is fed and rendered anew in place, one call after the other.
void pumpOnOneThread(benchmark::State& state) {
  const auto i = static_cast<std::size_t>(state.range(0));
  RawTune raw(i);
  startOfflineLayer();
  MIDASopenChannels(1);
  const MIDASstreamHandle stream = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, rate, 1600);
  int block = 0;
  for (auto _ : state) {
    state.PauseTiming();
    soundRenderOffline(frames, blockSamples);
    state.ResumeTiming();
    if (MIDASgetStreamBytesBuffered(stream) < blockBytes) {
      MIDASfeedStreamData(stream, RawTune::ring + block * blockBytes, blockBytes, false);
      sidEmuFillBuffer(sidEngine, raw.tune, RawTune::ring + block * blockBytes, blockBytes);
      block = (block + 1) % 4;
    }
  }
  MIDAScloseChannels();
  stopOfflineLayer();
  state.SetLabel(tunes[i].name);
}

// The fixture disk's package 0 starts with a module, package 1 with a SID tune.
// The player's start-up on the offline driver, then the package dropped on the turntable.
void openDiskPackage(int package) {
  resetPlayerState();
  scriptedReset();
  soundReset();
  PlayerOptions options;
  options.sound = SoundStart::Offline;
  options.offlineMixRate = rate;
  startUp(options);
  if (package != 0) openPackage(package);
}

void closeDiskPackage() {
  shutDown();
  soundReset();
}

// A pass of the main loop with no message: the pump (nothing to feed) and the frame.
void mainLoopPass(benchmark::State& state) {
  openDiskPackage(static_cast<int>(state.range(0)));
  pumpSidStream();
  for (auto _ : state) {
    pumpSidStream();
    composeFrame();
  }
  state.SetLabel(player.titleText);
  closeDiskPackage();
}

// The pass that feeds a block: the stream has just played one.
void mainLoopPassThatFeeds(benchmark::State& state) {
  openDiskPackage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    soundRenderOffline(frames, blockSamples);
    state.ResumeTiming();
    pumpSidStream();
    composeFrame();
  }
  state.SetLabel(player.titleText);
  closeDiskPackage();
}

double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

void registerBenchmarks() {
  for (std::size_t i = 0; i < tunes.size(); ++i) {
    const auto arg = static_cast<std::int64_t>(i);
    // Process CPU time: every thread of the process, the offline layer has none of its own.
    benchmark::RegisterBenchmark("emulatorAlone", emulatorAlone)->Arg(arg)->Iterations(blocksPerRun)->MeasureProcessCPUTime()->ComputeStatistics("fastest", fastest)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("pumpOnOneThread", pumpOnOneThread)->Arg(arg)->Iterations(blocksPerRun)->MeasureProcessCPUTime()->ComputeStatistics("fastest", fastest)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("playerBlock", playerBlock)->Arg(arg)->Iterations(blocksPerRun)->MeasureProcessCPUTime()->ComputeStatistics("fastest", fastest)->Unit(benchmark::kMicrosecond);
  }
  for (std::int64_t package : {0, 1})
    benchmark::RegisterBenchmark("mainLoopPass", mainLoopPass)->Arg(package)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("mainLoopPassThatFeeds", mainLoopPassThatFeeds)->Arg(1)->Iterations(blocksPerRun)->Unit(benchmark::kMicrosecond);
}

// After the usual report: the medians per tune side by side, and the passes against a block's time.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate) continue;
      const int arg = std::stoi(run.run_name.args);
      if (run.aggregate_name == "fastest") cpuFastest[run.run_name.function_name][arg] = run.GetAdjustedCPUTime();
      if (run.aggregate_name != "median") continue;
      medians[run.run_name.function_name][arg] = run.GetAdjustedRealTime();
      cpuMedians[run.run_name.function_name][arg] = run.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nSID, us per block of 8192 samples, median (fastest) of the repetitions, CPU time of the\n"
                "whole process; wall: the player's pump in real time.\n");
    std::printf("%-13s %15s %15s %15s %7s %9s\n", "tune", "emulator alone", "by hand", "player", "ratio", "wall");
    for (std::size_t i = 0; i < tunes.size(); ++i) {
      const int a = static_cast<int>(i);
      const auto cell = [&](const char* name) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f (%.1f)", cpuMedians[name][a], cpuFastest[name][a]);
        return std::string(text);
      };
      const double alone = cpuMedians["emulatorAlone"][a];
      if (alone <= 0.0) continue;
      std::printf("%-13s %15s %15s %15s %6.3fx %9.1f\n", tunes[i].name.c_str(), cell("emulatorAlone").c_str(),
                  cell("pumpOnOneThread").c_str(), cell("playerBlock").c_str(), cpuMedians["playerBlock"][a] / alone,
                  medians["playerBlock"][a]);
    }
    std::printf("\nMain-loop pass (pump + composeFrame), median us, against %.1f ms per block:\n", blockMilliseconds);
    const double block = 1000.0 * blockMilliseconds;
    const double module = medians["mainLoopPass"][0], sid = medians["mainLoopPass"][1],
                 feeding = medians["mainLoopPassThatFeeds"][1];
    std::printf("module playing     pass %8.1f us (%.3f%% of a block)\n", module, 100.0 * module / block);
    std::printf("SID song playing   pass %8.1f us (%.3f%%), the pass that feeds a block %8.1f us (%.3f%%)\n", sid,
                100.0 * sid / block, feeding, 100.0 * feeding / block);
  }

 private:
  std::map<std::string, std::map<int, double>> medians, cpuMedians, cpuFastest;
};

}  // namespace

int main(int argc, char** argv) {
  if (!prepareFolder()) {
    std::fprintf(stderr, "songs_bench: cannot prepare the working folder (is the fixture disk built?)\n");
    return 1;
  }
  std::vector<char*> arguments{argv[0]};
  std::string defaults[] = {"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
                            "--benchmark_report_aggregates_only=true"};
  for (std::string& d : defaults) arguments.push_back(d.data());
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  int count = static_cast<int>(arguments.size());
  registerBenchmarks();
  benchmark::Initialize(&count, arguments.data());
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(workFolder);
  return 0;
}

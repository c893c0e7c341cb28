// composeFrame on a real disk, the work of one pass of the main loop without its presentation:
// the figure that the real player's passes per second under Xvfb are compared with
// (scripts/bench-player prints those).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "app/scene.h"
#include "app/shell.h"
#include "app/player_commands.h"
#include "audio/sid_playback.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"

namespace {

// Starts the player on the fixture disk with the offline mixer, then opens the package.
void startOnDisk(int package) {
  static bool started = false;
  if (!started) {
    // A copy of the disk, since playing a module writes temp.mod beside the packages.
    // A folder of its own (never a fixed name, which could be anyone's), removed at exit.
    static char pattern[] = "/tmp/zunk-scene-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(pattern, ignored);
    });
    const std::filesystem::path work(pattern);
    for (const auto& entry : std::filesystem::directory_iterator(ZUNK_FIXTURE_DISK))
      if (entry.path().filename() != "temp.mod") std::filesystem::copy_file(entry.path(), work / entry.path().filename());
    std::filesystem::current_path(work);
    PlayerOptions options;
    options.sound = SoundStart::Offline;
    startUp(options);
    started = true;
  }
  openPackage(package);
}

void composeFrameWhilePlaying(benchmark::State& state) {
  startOnDisk(static_cast<int>(state.range(0)));
  std::uint32_t tick = 12345;
  for (auto _ : state) {
    scriptedSetTick(tick += 17);  // the record and the arm's sway move every frame
    pumpSidStream();
    composeFrame();
    benchmark::DoNotOptimize(player.frameBuffer.pixels[0]);
  }
  state.SetLabel(player.moduleActive ? "module playing" : "SID tune playing");
}

BENCHMARK(composeFrameWhilePlaying)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

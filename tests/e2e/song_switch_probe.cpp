// Song switches as fast as a player can make them, in the working folder: the player's own start of
// each song (module copy, load) on the scripted window and the offline sound layer. Two of these in
// one folder are two players switching songs at the same moment.
//
//   song_switch_probe SWITCHES [READY GO]   # prints "<failed> of <switches> module starts failed"
//
// With READY and GO it makes the file READY once started and waits (up to a minute) for GO to
// exist before the first switch, so that two of them switch at the same moment even where a
// process takes long to start (under wine).
//
// A start fails when no module could be loaded from the copy (a copy another process was writing,
// or none at all). The folder's packages must hold module songs only.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/player_commands.h"
#include "app/shell.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"

int main(int argc, char** argv) {
  const long switches = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 300;
  scriptedReset();
  PlayerOptions options;
  options.sound = SoundStart::Offline;
  startUp(options);
  if (player.catalog.packageCount < 1) return 2;
  const std::int32_t songs = player.currentPackage->songCount;
  if (argc > 3) {
    std::ofstream(argv[2]).put('\n');
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!std::filesystem::exists(argv[3])) {
      if (std::chrono::steady_clock::now() > giveUp) return 3;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  long failed = 0;
  for (long i = 0; i < switches; ++i) {
    playSong(static_cast<std::int32_t>(i % songs));
    if (!player.moduleHandle) ++failed;
  }
  shutDown();
  std::printf("%ld of %ld module starts failed\n", failed, switches);
  return 0;
}

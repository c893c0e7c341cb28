// Fuzz target: any bytes as a SID song of a package, played the way the player plays it. checkSidTune
// decides; a tune that passes goes to libsidplay1 (built from memory, initialised, 64 KB rendered
// ahead) and the main loop's pump feeds and renders a few more blocks while the offline mixer drains
// the stream. The emulator trusts its input, so nothing that passes the check may crash it, make it
// read outside its buffers, or hang it (libFuzzer's -timeout finds a hang).
//
// What the tune's code costs is measured too: the 6510 instructions it ran over the seconds of sound
// made. Its order of magnitude is a feature for libFuzzer (extra counters), so the campaign keeps
// inputs that cost more than any before and climbs towards the costliest tunes; one that ran more
// than the player's budget allows (its start, one second carried over, and the rate for the sound
// made) aborts as a finding, and each new costliest tune is said on stderr.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/shell.h"
#include "audio/sid_playback.h"
#include "platform/sound.h"
#include "platform/sound_control.h"
#include "state/player_state.h"
#include "work_folder.h"

namespace {

constexpr const char* songFile = "song.znk";
constexpr int pumpedBlocks = 4;
constexpr int blockFrames = 8192;  // one 16384-byte block of 16-bit mono at the mixing rate
constexpr int renderedBlocks = 4 + pumpedBlocks;  // ahead at the start, then one a pump

// One counter for each power of two of instructions a second of sound; libFuzzer reads the section.
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t costCounters[64];
std::uint64_t costliest = 0;

// The instructions a second of sound, as a feature and against the player's budget.
void measureCost() {
  const std::uint64_t instructions = sidInstructionsRun();
  const double seconds = static_cast<double>(renderedBlocks) * blockFrames / player.mixRate;
  const auto perSecond = static_cast<std::uint64_t>(static_cast<double>(instructions) / seconds);
  costCounters[std::bit_width(perSecond)] = 1;
  const double allowed = static_cast<double>(sidStartInstructions + sidInstructionsPerSecond) +
                         static_cast<double>(sidInstructionsPerSecond) * seconds;
  if (static_cast<double>(instructions) > allowed) {
    std::fprintf(stderr, "sid_tune_fuzz: %llu instructions over %.2f s of sound, more than the budget's %.0f\n",
                 static_cast<unsigned long long>(instructions), seconds, allowed);
    std::abort();
  }
  if (perSecond > costliest) {
    costliest = perSecond;
    std::fprintf(stderr, "sid_tune_fuzz: costliest yet: %llu instructions a second of sound (%llu in %.2f s)%s%s\n",
                 static_cast<unsigned long long>(perSecond), static_cast<unsigned long long>(instructions), seconds,
                 sidEmulationStopped() ? ", stopped: " : "", sidEmulationStopped() ? sidEmulationStopped() : "");
  }
}

// The player started as it starts, in an empty folder (no skin, no packages), on the offline driver.
bool startPlayer() {
  enterWorkFolder("sid");
  // Code that never returns is broken off sooner than in the player, so that such inputs stay cheap;
  // one that the bound misses still ends in libFuzzer's -timeout.
  sidSetEmulatorInstructionLimit(1'000'000);
  PlayerOptions options;
  options.sound = SoundStart::Offline;
  startUp(options);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = startPlayer();
  (void)started;
  static std::vector<std::int16_t> frames(static_cast<std::size_t>(blockFrames) * 2);
  std::FILE* file = std::fopen(songFile, "wb");
  if (!file) return 0;
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);

  const auto length = static_cast<std::int32_t>(size);
  player.songBuffer.assign(size, 0);
  startSidSong(songFile, 0, length);
  if (!player.sidActive) std::abort();
  for (int i = 0; i < pumpedBlocks; ++i) {
    pumpSidStream();
    soundRenderOffline(frames.data(), blockFrames);
  }
  measureCost();
  stopSidSong();
  return 0;
}

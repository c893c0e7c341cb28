// znk wav: one song of a package rendered offline through the sound layer into a WAV file.
//
// The song goes the player's own way (player_run.h): the player starts on the package alone, which
// opens it and starts its first song, and playSong starts the one asked for (a module through
// "temp.mod", a SID tune through its polled stream), while the sound layer's offline driver mixes
// exactly as many frames as are asked of it.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "commands.h"
#include "data/package_writer.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "player_run.h"
#include "state/player_state.h"

namespace fs = std::filesystem;

namespace {

constexpr int blockFrames = 1024;
constexpr long long defaultSeconds = 30;
constexpr long long maximumSeconds = 3600;

struct WavRequest {
  std::string package, output;
  long long song = 0, seconds = defaultSeconds;
};

bool parseRequest(const Arguments& arguments, WavRequest& r, std::string& error) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--seconds") {
      if (i + 1 == arguments.size() || !parseNumber(arguments[i + 1], 1, maximumSeconds, r.seconds)) {
        error = "wav: --seconds needs a number from 1 to " + std::to_string(maximumSeconds);
        return false;
      }
      ++i;
    } else if (a.size() > 1 && a[0] == '-') {
      error = "wav: unknown option '" + a + "'";
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 3 || !parseNumber(positional[1], 0, packageMaxSongs - 1, r.song)) {
    error = "wav: name a package, the index of its song (from 0) and the WAV file to write";
    return false;
  }
  r.package = positional[0];
  r.output = positional[2];
  return true;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A canonical 44-byte header for 16-bit stereo PCM, then the samples as they are in memory.
std::vector<std::uint8_t> wavFile(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  const auto tag = [&out](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  put32(out, 36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 2);
  put32(out, rate);
  put32(out, rate * 4);
  put16(out, 4);
  put16(out, 16);
  tag("data");
  put32(out, dataBytes);
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

// Redrawn in place on the terminal; the line is finished once the song is rendered, before the summary.
void drawProgress(long long done, long long total) {
  constexpr int width = 40;
  const int filled = static_cast<int>(done * width / total);
  std::printf("\r[%.*s%*s] %3lld%%", filled, "########################################", width - filled, "",
              done * 100 / total);
  if (done == total) std::putchar('\n');
  std::fflush(stdout);
}

// Plays the song through the player, started in its own folder on the package alone, and collects
// r.seconds of it. Between the blocks mixed, the SID pump runs as each pass of the main loop runs it;
// no frame is drawn.
bool render(const WavRequest& r, PlayerRun& run, std::vector<std::int16_t>& samples, std::uint32_t& rate,
            std::string& error) {
  scriptedReset();
  // A package alone has no skin; loadSkin still puts the knob at the top of its track, full volume.
  if (!startPlayer(run, error)) {
    error = r.package + ": " + error;
    return false;
  }
  rate = static_cast<std::uint32_t>(player.mixRate);
  // The folder holds the package alone, so the catalog is that one package, read as start-up reads it.
  const Package& package = player.catalog.packages.front();
  if (r.song >= package.songCount) {
    error = r.package + ": song " + std::to_string(r.song) + ": the package has " + std::to_string(package.songCount) +
            " song" + (package.songCount == 1 ? "" : "s");
    return false;
  }
  try {
    if (r.song != 0) playSong(static_cast<std::int32_t>(r.song));
  } catch (const ScriptedExit&) {
    error = r.package + ": song " + std::to_string(r.song) + ": the sound layer opened no stream for it";
    return false;
  }

  const long long frames = r.seconds * player.mixRate;
  samples.resize(static_cast<std::size_t>(frames) * 2);
  // A bar only for a person watching: stdout taken into a file or a pipe gets the summary alone.
  const bool progress = isatty(fileno(stdout)) != 0;
  for (long long done = 0; done < frames;) {
    pumpSidStream();
    const int n = static_cast<int>(std::min<long long>(blockFrames, frames - done));
    soundRenderOffline(samples.data() + done * 2, n);
    done += n;
    if (progress && (done % (blockFrames * 64) < blockFrames || done == frames)) drawProgress(done, frames);
  }
  return true;
}

}  // namespace

int wavCommand(const Arguments& arguments) {
  WavRequest request;
  std::string error;
  if (!parseRequest(arguments, request, error)) return fail(error);
  std::error_code code;
  const fs::path package = fs::absolute(request.package, code);
  if (!fs::is_regular_file(package, code)) return fail(request.package + ": not a package file one can read");

  // The package is linked under a name the catalog's search finds, whatever its own name is.
  PlayerRun run;
  if (!enterPlayerFolder({{package, "package.znk"}}, run, error)) return fail(error);
  std::vector<std::int16_t> samples;
  std::uint32_t rate = 0;
  const bool rendered = render(request, run, samples, rate, error);
  stopPlayer(run);
  if (!rendered) return fail(error);

  if (!writeFileAtomically(request.output, wavFile(samples, rate)))
    return fail(request.output + ": cannot write: " + std::strerror(errno));
  std::printf("%s: %lld second%s at %u Hz of song %lld, %s\n", request.output.c_str(), request.seconds,
              request.seconds == 1 ? "" : "s", rate, request.song, scriptedTitle().c_str());
  return 0;
}

// znk wav: one song of a package rendered offline through the sound layer into a WAV file.
//
// The song goes the player's own way: the package is opened with openPackage and the song started
// with playSong (a module through "temp.mod", a SID tune through its polled stream), while the
// sound layer's offline driver mixes exactly as many frames as are asked of it. Playback writes
// "temp.mod" into the working folder, so the command works in a temporary folder of its own.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/controls.h"
#include "app/player_state.h"
#include "app/shell.h"
#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "commands.h"
#include "data/catalog.h"
#include "data/package_writer.h"
#include "file_io.h"
#include "platform/sound.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"

namespace fs = std::filesystem;

namespace {

constexpr int blockFrames = 1024;
constexpr long long defaultSeconds = 30;
constexpr long long maximumSeconds = 3600;

struct WavRequest {
  bool force = false;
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
    } else if (a == "--force" || a == "-f") {
      r.force = true;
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

// Plays the song through the sound layer, in the working folder, and collects r.seconds of it.
bool render(const WavRequest& r, std::vector<std::int16_t>& samples,
            std::uint32_t& rate, std::string& error) {
  resetPlayerState();
  scriptedReset();
  player.mainWindow = windowCreate(ClientRect{0, 0, 400, 300}, "ZUNK! Musicdisk", windowProc);
  player.mixRate = soundStartOffline();
  rate = static_cast<std::uint32_t>(player.mixRate);

  // The folder holds the package alone, so the catalog is that one package, read as start-up reads it.
  scanPackages();
  const Package& package = player.catalog.packages.front();
  if (r.song >= package.songCount) {
    error = r.package + ": song " + std::to_string(r.song) + ": the package has " + std::to_string(package.songCount) +
            " song" + (package.songCount == 1 ? "" : "s");
    MIDASclose();
    return false;
  }
  // The knob at the top of its track is full volume, as loadSkin places it.
  player.knobSprite.y = 196.0f;
  try {
    openPackage(0);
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
  stopPlayback();
  MIDASstopBackgroundPlay();
  MIDASclose();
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
  if (!outputAllowed(request.output, {request.package}, request.force, error)) return fail(error);

  // A folder of our own for "temp.mod"; the package is reached through a link in it.
  char pattern[] = "/tmp/znk-wav-XXXXXX";
  if (!mkdtemp(pattern)) return fail(std::string("cannot make a temporary folder: ") + std::strerror(errno));
  const fs::path work(pattern);
  const fs::path startFolder = fs::current_path(code);
  std::error_code prepared;
  fs::create_symlink(package, work / "package.znk", prepared);
  if (!prepared) fs::current_path(work, prepared);

  std::vector<std::int16_t> samples;
  std::uint32_t rate = 0;
  const bool rendered = !prepared && render(request, samples, rate, error);
  if (prepared) error = std::string("cannot prepare a temporary folder: ") + prepared.message();
  fs::current_path(startFolder, code);
  fs::remove_all(work, code);
  if (!rendered) return fail(error);

  if (!writeOutputFile(request.output, wavFile(samples, rate), request.force, error)) return fail(error);
  std::printf("%s: %lld second%s at %u Hz of song %lld, %s\n", request.output.c_str(), request.seconds,
              request.seconds == 1 ? "" : "s", rate, request.song, scriptedTitle().c_str());
  return 0;
}

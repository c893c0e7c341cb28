// znk wav: one song of a package rendered offline through the sound layer into a WAV file.
//
// The song goes the player's own way (player_run.h): the player starts on the package alone, which
// opens it and starts its first song, and playSong starts the one asked for (a module through
// "temp.mod", a SID tune through its polled stream), while the sound layer's offline driver mixes
// exactly as many frames as are asked of it, block by block into the output as they are mixed (the
// sizes in the header are patched at the end).
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/player_commands.h"
#include "audio/sid_playback.h"
#include "commands.h"
#include "file_io.h"
#include "options.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "player_run.h"
#include "state/player_state.h"
#include "streamed_output.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

constexpr int blockFrames = soundPeriodFrames;  // what the player's drivers render at a time
constexpr long long defaultSeconds = 30;
constexpr long long maximumSeconds = 3600;

struct WavRequest {
  std::string package, output;
  long long song = 0, seconds = defaultSeconds;
  bool force = false;
};

bool parseRequest(const Arguments& arguments, WavRequest& r, int& status) {
  Arguments operands;
  status = parseOptions("wav", arguments, {{"seconds", 's', true}, {"force", 'f', false}}, [&](int key, const char* value) {
    if (key == 'f') return r.force = true;
    if (parseNumber(value, 1, maximumSeconds, r.seconds)) return true;
    fail("wav: --seconds needs a number from 1 to " + std::to_string(maximumSeconds));
    return false;
  }, operands);
  if (status >= 0) return false;
  if (operands.size() != 3 || !parseNumber(operands[1], 0, packageMaxSongs - 1, r.song)) {
    status = fail("wav: name a package, the index of its song (counted from 0) and the WAV file to write (- for stdout)");
    return false;
  }
  r.package = operands[0];
  r.output = operands[2];
  return true;
}

void put16(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out + 2, v >> 16);
}

// A canonical 44-byte header for 16-bit stereo PCM. The sizes are those of the whole render, or
// 0xFFFFFFFF for a stream whose length a reader must not rely on.
void wavHeader(std::uint8_t* out, std::uint32_t rate, std::uint32_t dataBytes, bool streaming) {
  std::memcpy(out, "RIFF", 4);
  put32(out + 4, streaming ? 0xFFFFFFFFu : 36 + dataBytes);
  std::memcpy(out + 8, "WAVEfmt ", 8);
  put32(out + 16, 16);
  put16(out + 20, 1);  // PCM
  put16(out + 22, 2);
  put32(out + 24, rate);
  put32(out + 28, rate * 4);
  put16(out + 32, 4);
  put16(out + 34, 16);
  std::memcpy(out + 36, "data", 4);
  put32(out + 40, streaming ? 0xFFFFFFFFu : dataBytes);
}

// Redrawn in place on the terminal; the line is finished once the song is rendered, before the summary.
void drawProgress(std::FILE* terminal, long long done, long long total) {
  constexpr int width = 40;
  const int filled = static_cast<int>(done * width / total);
  std::fprintf(terminal, "\r[%.*s%*s] %3lld%%", filled, "########################################", width - filled, "",
               done * 100 / total);
  if (done == total) std::fputc('\n', terminal);
  std::fflush(terminal);
}

// Plays the song through the player, started in its own folder on the package alone, and writes
// r.seconds of it to the output block by block as it renders: memory stays the same whatever the
// length. Between the blocks mixed, the SID pump runs as each pass of the main loop runs it; no
// frame is drawn.
bool render(const WavRequest& r, PlayerRun& run, StreamedOutput& output, std::uint32_t& rate, std::string& error) {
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
            " song" + (package.songCount == 1 ? "" : "s") + ", counted from 0";
    return false;
  }
  try {
    PlayerMessagesHeld held;
    if (r.song != 0) playSong(static_cast<std::int32_t>(r.song));
  } catch (const ScriptedExit&) {
    error = r.package + ": song " + std::to_string(r.song) + ": the sound layer opened no stream for it";
    return false;
  }

  // A SID tune the player stops (its code never returns, or costs more than real time allows) would
  // render as silence: the command says so instead, before and while it renders.
  const auto stopped = [&] {
    const char* why = sidEmulationStopped();
    if (why) error = r.package + ": song " + std::to_string(r.song) + ": the player stops this SID tune: " + why;
    return why != nullptr;
  };
  if (stopped()) return false;

  // The header's sizes are written as 0 and patched with what was written once the render ends; a
  // stream to stdout cannot be patched and says 0xFFFFFFFF instead.
  const long long frames = r.seconds * player.mixRate;
  std::uint8_t header[44];
  wavHeader(header, rate, 0, output.toStdout());
  bool written = output.write(header, sizeof header);
  std::uint32_t dataBytes = 0;
  // A bar only for a person watching, on stderr when the WAV itself goes to stdout.
  std::FILE* terminal = output.toStdout() ? stderr : stdout;
  const bool progress = !quiet && isatty(fileno(terminal)) != 0;
  static std::int16_t block[blockFrames * 2];
  static std::uint8_t bytes[blockFrames * 4];
  for (long long done = 0; written && done < frames;) {
    {
      PlayerMessagesHeld held;  // the stop is said below, as the command's own error
      pumpSidStream();
    }
    if (stopped()) {
      if (progress) std::fputc('\n', terminal);
      return false;
    }
    const int n = static_cast<int>(std::min<long long>(blockFrames, frames - done));
    soundRenderOffline(block, n);
    for (int i = 0; i < n * 2; ++i) put16(bytes + i * 2, static_cast<std::uint16_t>(block[i]));
    written = output.write(bytes, static_cast<std::size_t>(n) * 4);
    dataBytes += static_cast<std::uint32_t>(n) * 4;
    done += n;
    if (progress && (done % (blockFrames * 64) < blockFrames || done == frames)) drawProgress(terminal, done, frames);
  }
  if (written && !output.toStdout()) {
    wavHeader(header, rate, dataBytes, false);
    written = output.patch(0, header, sizeof header);
  }
  if (!written) {
    error = (output.toStdout() ? std::string("stdout") : r.output) + ": cannot write: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

int wavCommand(const Arguments& arguments) {
  WavRequest request;
  int status = -1;
  if (!parseRequest(arguments, request, status)) return status;
  std::error_code code;
  const fs::path package = fs::absolute(pathFromText(request.package), code);
  if (!fs::is_regular_file(package, code)) return fail(request.package + ": not a package file one can read");
  std::string error;
  if (request.output != "-" && !outputAllowed(request.output, {request.package}, request.force, error)) return fail(error);

  StreamedOutput output;
  if (!output.open(request.output, error)) return fail(error);
  // A reader that stops early closes the pipe: the write fails and the render ends cleanly.
  // (Windows has no SIGPIPE: there the write fails already.)
#ifdef SIGPIPE
  if (output.toStdout()) std::signal(SIGPIPE, SIG_IGN);
#endif

  // The package is linked under a name the catalog's search finds, whatever its own name is.
  PlayerRun run;
  if (!enterPlayerFolder({{package, "package.znk"}}, run, error)) return fail(error);
  std::uint32_t rate = 0;
  const bool rendered = render(request, run, output, rate, error);
  stopPlayer(run);
  if (!rendered) return fail(error);
  if (!output.commit(error, request.force)) return fail(error);

  const std::string summary = (output.toStdout() ? std::string("stdout") : request.output) + ": " + std::to_string(request.seconds) + " second" +
                              (request.seconds == 1 ? "" : "s") + " at " + std::to_string(rate) + " Hz of song " +
                              std::to_string(request.song) + ", " + scriptedTitle() + "\n";
  if (output.toStdout()) {
    if (!quiet) std::fputs(summary.c_str(), stderr);
  } else {
    say("%s", summary.c_str());
  }
  return 0;
}

// znk preview: the frame the player presents for a disk, without a window and without a device.
//
// The player itself runs (player_run.h): its start-up on the disk's files with the clock standing
// at the tick asked for, the package and the song started as a drop and a swing of the arm start
// them, the song played on for as long as asked (the offline mixer pulled, so that a module's
// position moves the arm as it does while it plays), the strip scrolled, and one pass of its main
// loop; the frame that pass presents is written.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/shell.h"
#include "app/player_commands.h"
#include "audio/sid_playback.h"
#include "commands.h"
#include "data/skin.h"
#include "file_io.h"
#include "options.h"
#include "picture_pixels.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "player_run.h"
#include "png_io.h"
#include "state/player_state.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

// An hour of a song, as znk wav renders at most.
constexpr long long maximumPlayed = 3600000;

struct PreviewRequest {
  std::string disk, output;
  long long package = 0, song = 0, stripOffset = 0, tick = 0, played = 0;
  bool force = false;
};

bool parseRequest(const Arguments& arguments, PreviewRequest& r, int& status) {
  constexpr int stripOffsetKey = 256, playedKey = 257;
  Arguments operands;
  status = parseOptions("preview", arguments,
                        {{"open", 'o', true}, {"song", 's', true}, {"strip-offset", stripOffsetKey, true}, {"tick", 't', true},
                         {"played", playedKey, true}, {"force", 'f', false}},
                        [&](int key, const char* value) {
                          if (key == 'f') return r.force = true;
                          long long* target = key == 'o'   ? &r.package
                                              : key == 's' ? &r.song
                                              : key == 't' ? &r.tick
                                              : key == playedKey ? &r.played
                                                           : &r.stripOffset;
                          const char* name = key == 'o'   ? "--open"
                                             : key == 's' ? "--song"
                                             : key == 't' ? "--tick"
                                             : key == playedKey ? "--played"
                                                          : "--strip-offset";
                          const long long maximum = key == 't' ? 0xFFFFFFFFLL : key == playedKey ? maximumPlayed : 0x7FFFFFFFLL;
                          if (parseNumber(value, 0, maximum, *target)) return true;
                          fail(std::string("preview: ") + name + " needs a number from 0 to " + std::to_string(maximum));
                          return false;
                        },
                        operands);
  if (status >= 0) return false;
  if (operands.size() != 2) {
    status = fail("preview: name the disk's folder and the PNG file to write (- for stdout)");
    return false;
  }
  r.disk = operands[0];
  r.output = operands[1];
  return true;
}

std::string count(long long n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// The disk's skin and packages, the files the player reads from its folder; false with the reason
// when the folder cannot be read.
bool diskFiles(const std::string& disk, std::vector<PlayerFile>& files, std::string& error) {
  std::error_code code;
  fs::directory_iterator entries(pathFromText(disk), code);
  if (code) {
    error = disk + ": cannot enter the folder: " + code.message();
    return false;
  }
  for (const fs::directory_entry& entry : entries) {
    const std::string name = textFromPath(entry.path().filename());
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool package = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".znk") == 0;
    // Only plain files: the player never opens a folder, and a FIFO would block it.
    if ((package || name == skinFileName) && entry.is_regular_file(code)) files.push_back({entry.path(), name});
  }
  return true;
}

// The song plays on for `milliseconds` at the mixing rate: the offline mixer is pulled as a device
// would pull it, and a SID song's stream is fed as the main loop feeds it.
void playOn(long long milliseconds) {
  constexpr int blockFrames = soundPeriodFrames;  // what the player's drivers render at a time
  static std::int16_t block[blockFrames * 2];
  const long long frames = milliseconds * player.mixRate / 1000;
  for (long long done = 0; done < frames && !sidEmulationStopped(); done += blockFrames) {
    pumpSidStream();
    soundRenderOffline(block, static_cast<int>(std::min<long long>(blockFrames, frames - done)));
  }
}

// The player's start-up, then what the user does to reach the request: the package dropped on the
// turntable, the arm swung to the song, the strip scrolled; then one pass of the main loop, whose
// presented frame is the preview. False with a reason when the request names what the disk does
// not have.
bool composePreview(const PreviewRequest& r, PlayerRun& run, std::vector<std::uint32_t>& frame, std::string& error) {
  scriptedReset();
  scriptedSetTickStep(0);
  scriptedSetTick(static_cast<std::uint32_t>(r.tick));
  if (!startPlayer(run, error)) {
    error = r.disk + ": " + error;
    return false;
  }
  const PackageCatalog& catalog = player.catalog;
  if (catalog.packageCount == 0) {
    error = r.disk + ": no package files (*.znk) in it";
    return false;
  }
  if (r.package >= catalog.packageCount) {
    error = r.disk + ": --open " + std::to_string(r.package) + ": the disk has " + count(catalog.packageCount, "package") +
            ", counted from 0";
    return false;
  }
  const long long lastOffset = std::max(0, catalog.packageCount - stripSlots);
  if (r.stripOffset > lastOffset) {
    error = r.disk + ": --strip-offset " + std::to_string(r.stripOffset) + ": the strip of " +
            count(catalog.packageCount, "package") +
            (lastOffset == 0 ? " does not scroll" : " scrolls from 0 to " + std::to_string(lastOffset));
    return false;
  }
  const Package& package = catalog.packages[static_cast<std::size_t>(r.package)];
  if (r.song > 0 && r.song >= package.songCount) {
    error = r.disk + ": --song " + std::to_string(r.song) + ": " + package.fileName + " has " +
            count(package.songCount, "song") + ", counted from 0";
    return false;
  }
  try {
    PlayerMessagesHeld held;
    if (r.package != 0) openPackage(static_cast<std::int32_t>(r.package));
    if (r.song != 0) playSong(static_cast<std::int32_t>(r.song));
  } catch (const ScriptedExit&) {
    error = r.disk + ": --song " + std::to_string(r.song) + ": the sound layer opened no stream for it";
    return false;
  }
  {
    PlayerMessagesHeld held;  // a SID tune stopped meanwhile is said below
    playOn(r.played);
  }
  // A SID tune the player stops (its code never returns, or costs more than real time allows) is
  // said, not previewed as a record playing silence.
  if (const char* why = sidEmulationStopped()) {
    error = r.disk + ": " + player.currentPackage->fileName + ": song " + std::to_string(player.currentSong) +
            ": the player stops this SID tune: " + why;
    return false;
  }
  player.stripOffset = static_cast<std::int32_t>(r.stripOffset);
  runPass();
  frame = scriptedLastFrame();
  if (frame.size() == static_cast<std::size_t>(frameWidth) * frameHeight) return true;
  error = r.disk + ": the player presented no frame";
  return false;
}

}  // namespace

int previewCommand(const Arguments& arguments) {
  PreviewRequest request;
  int status = -1;
  if (!parseRequest(arguments, request, status)) return status;

  std::string error;
  std::vector<PlayerFile> files;
  if (!diskFiles(request.disk, files, error)) return fail(error);
  // What the player reads in the disk folder is never the picture written.
  std::vector<std::string> inputs;
  std::error_code code;
  for (const auto& entry : fs::directory_iterator(pathFromText(request.disk), code)) inputs.push_back(textFromPath(entry.path()));
  if (request.output != "-" && !outputAllowed(request.output, inputs, request.force, error)) return fail(error);
  PlayerRun run;
  if (!enterPlayerFolder(files, run, error)) return fail(error);
  std::vector<std::uint32_t> pixels;
  const bool composed = composePreview(request, run, pixels, error);
  stopPlayer(run);
  if (!composed) return fail(error);

  const PngImage frame = imageFromPixels(pixels.data(), frameWidth, frameHeight, PixelKey::Opaque);
  const bool toStdout = request.output == "-";
  if (toStdout) {
    const std::vector<std::uint8_t> png = pngEncode(frame, PngChannels::Rgb);
    if (std::fwrite(png.data(), 1, png.size(), stdout) != png.size() || std::fflush(stdout) != 0)
      return fail(std::string("stdout: cannot write: ") + std::strerror(errno));
  } else if (!pngWrite(request.output, frame, PngChannels::Rgb, error, request.force)) {
    return fail(request.output + ": " + error);
  }
  if (!quiet)
    std::fprintf(toStdout ? stderr : stdout, "%s: %s, song %lld, strip from %lld, tick %lld\n",
                 toStdout ? "stdout" : request.output.c_str(), player.currentPackage->fileName, request.song,
                 request.stripOffset, request.tick);
  return 0;
}

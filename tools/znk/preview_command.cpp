// znk preview: the frame the player draws for a disk, without sound and without a window.
//
// It runs the player's own start-up on the scripted window (loadSkin, scanPackages in the disk's
// folder), lays the package on the turntable as openPackage does but starts no song, and composes
// one frame at a fixed tick with composeFrame.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/controls.h"
#include "app/player_state.h"
#include "app/scene.h"
#include "app/shell.h"
#include "audio/module_playback.h"
#include "commands.h"
#include "options.h"
#include "data/catalog.h"
#include "data/skin.h"
#include "picture_pixels.h"
#include "platform/window_scripted.h"
#include "png_io.h"

namespace {

struct PreviewRequest {
  std::string disk, output;
  long long package = 0, song = 0, stripOffset = 0, tick = 0;
};

bool parseRequest(const Arguments& arguments, PreviewRequest& r, int& status) {
  constexpr int stripOffsetKey = 256;
  Arguments operands;
  status = parseOptions("preview", arguments,
                        {{"open", 'o', true}, {"song", 's', true}, {"strip-offset", stripOffsetKey, true}, {"tick", 't', true}},
                        [&](int key, const char* value) {
                          long long* target = key == 'o' ? &r.package : key == 's' ? &r.song : key == 't' ? &r.tick : &r.stripOffset;
                          const char* name = key == 'o' ? "--open" : key == 's' ? "--song" : key == 't' ? "--tick" : "--strip-offset";
                          const long long maximum = key == 't' ? 0xFFFFFFFFLL : 0x7FFFFFFFLL;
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

// The player's start-up as far as the first frame needs it; false with a reason when the request
// names what the disk does not have.
bool composePreview(const PreviewRequest& r, std::string& error) {
  resetPlayerState();
  scriptedReset();
  scriptedSetTickStep(0);
  scriptedSetTick(static_cast<std::uint32_t>(r.tick));
  std::int32_t screenWidth = 0, screenHeight = 0;
  windowScreenSize(&screenWidth, &screenHeight);
  player.mainWindow = windowCreate(centredClientRect(screenWidth, screenHeight), "ZUNK! Musicdisk", windowProc);
  windowShow(player.mainWindow);
  loadSkin();
  scanPackages();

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
  Package& package = player.catalog.packages[static_cast<std::size_t>(r.package)];
  if (r.song > 0 && r.song >= package.songCount) {
    error = r.disk + ": --song " + std::to_string(r.song) + ": " + package.fileName + " has " +
            count(package.songCount, "song") + ", counted from 0";
    return false;
  }

  // openPackage and playSong, short of starting the song.
  player.currentPackage = &package;
  Sprite& picture = package.picture;
  picture.x = player.turntableX;
  picture.y = player.turntableY;
  picture.radius = player.turntableRadius;
  picture.pivotX = 0.0f;
  picture.pivotY = 0.0f;
  player.currentSong = static_cast<std::int32_t>(r.song);
  player.volume = volumeFromKnob();
  player.stripOffset = static_cast<std::int32_t>(r.stripOffset);

  composeFrame();
  return true;
}

}  // namespace

int previewCommand(const Arguments& arguments) {
  PreviewRequest request;
  int status = -1;
  if (!parseRequest(arguments, request, status)) return status;

  std::error_code code;
  const std::filesystem::path startFolder = std::filesystem::current_path(code);
  if (chdir(request.disk.c_str()) != 0) return fail(request.disk + ": cannot enter the folder: " + std::strerror(errno));
  std::string error;
  const bool composed = composePreview(request, error);
  std::filesystem::current_path(startFolder, code);
  if (!composed) return fail(error);

  const PngImage frame = imageFromPixels(player.frameBuffer.pixels, frameWidth, frameHeight, PixelKey::Opaque);
  const bool toStdout = request.output == "-";
  if (toStdout) {
    const std::vector<std::uint8_t> png = pngEncode(frame, PngChannels::Rgb);
    if (std::fwrite(png.data(), 1, png.size(), stdout) != png.size() || std::fflush(stdout) != 0)
      return fail(std::string("stdout: cannot write: ") + std::strerror(errno));
  } else if (!pngWrite(request.output, frame, PngChannels::Rgb, error)) {
    return fail(request.output + ": " + error);
  }
  if (!quiet)
    std::fprintf(toStdout ? stderr : stdout, "%s: %s, song %lld, strip from %lld, tick %lld\n",
                 toStdout ? "stdout" : request.output.c_str(), player.currentPackage->fileName, request.song,
                 request.stripOffset, request.tick);
  return 0;
}

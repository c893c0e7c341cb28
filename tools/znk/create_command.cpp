// znk create: a package from songs, texts and a label picture.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/sid_tune_check.h"
#include "commands.h"
#include "data/package_writer.h"
#include "file_io.h"
#include "label_fit.h"
#include "picture_pixels.h"
#include "png_io.h"
#include "song_format.h"

namespace {

// What the package will hold, one line each, printed once it is written.
std::string report;

void note(const char* format, auto... values) {
  char line[600];
  std::snprintf(line, sizeof line, format, values...);
  report += line;
}

struct CreateRequest {
  bool force = false;
  std::string output;
  std::string picture;
  std::vector<std::string> texts;
  std::vector<std::string> songs;
};

// Nothing but the request: values are checked by the caller.
bool parseRequest(const Arguments& arguments, CreateRequest& request, std::string& error) {
  bool optionsEnded = false;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (!optionsEnded && (a == "--picture" || a == "--text")) {
      if (i + 1 == arguments.size()) {
        error = "create: " + a + " needs a file name";
        return false;
      }
      const std::string& value = arguments[++i];
      if (a == "--text") {
        request.texts.push_back(value);
      } else if (!request.picture.empty()) {
        error = "create: a package has one picture; --picture is given twice";
        return false;
      } else {
        request.picture = value;
      }
    } else if (!optionsEnded && (a == "--force" || a == "-f")) {
      request.force = true;
    } else if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      error = "create: unknown option '" + a + "'";
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.empty()) {
    error = "create: name the package to write, then its songs";
    return false;
  }
  request.output = positional.front();
  request.songs.assign(positional.begin() + 1, positional.end());
  if (request.picture.empty()) {
    error = request.output + ": --picture LABEL.png is required (the label and the icon)";
    return false;
  }
  if (request.songs.empty()) {
    error = request.output + ": name at least one song";
    return false;
  }
  if (request.songs.size() > static_cast<std::size_t>(packageMaxSongs)) {
    error = request.output + ": " + std::to_string(request.songs.size()) + " songs; a package holds at most " +
            std::to_string(packageMaxSongs);
    return false;
  }
  return true;
}

bool addSong(const std::string& path, PackageContents& contents, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!readInputFile(path, bytes, error)) return false;
  const SongFormat* format = detectSongFormat(bytes.data(), bytes.size());
  if (!format) {
    error = path + ": not a song znk can pack (a MOD, S3M, XM or IT module or a PSID tune)";
    return false;
  }
  if (format->kind == SIDP) {
    const char* why = "";
    if (!checkSidTune(bytes.data(), static_cast<std::int32_t>(bytes.size()), &why)) {
      error = path + ": a PSID tune the player cannot play: " + why;
      return false;
    }
  }
  note("  song %zu  %-4s  %s  %s\n", contents.songs.size(), format->name, path.c_str(),
              songTitle(*format, bytes.data(), bytes.size()).c_str());
  contents.songs.push_back({format->kind, std::move(bytes)});
  return true;
}

bool addPicture(const std::string& path, PackageContents& contents, std::string& error) {
  PngImage image;
  if (!pngRead(path, image, error)) {
    error = path + ": " + error;
    return false;
  }
  std::string how;
  const PngImage label = fitLabel(image, how);
  int nudged = 0;
  contents.picture = pixelsFromImage(label, PixelKey::Keyed, nudged);
  note("  picture  %s  %s\n", path.c_str(), how.c_str());
  if (nudged > 0)
    note("  picture  %d opaque pure red pixel%s made 0xFE0000, since pure red is transparent\n", nudged,
                nudged == 1 ? "" : "s");
  return true;
}

}  // namespace

int createCommand(const Arguments& arguments) {
  CreateRequest request;
  std::string error;
  if (!parseRequest(arguments, request, error)) return fail(error);

  // An output forgotten on the command line (`znk create mine1.mod mine2.mod ...`) is a song: it is
  // never replaced, and an existing file only with --force.
  std::vector<std::string> inputs = request.songs;
  inputs.insert(inputs.end(), request.texts.begin(), request.texts.end());
  inputs.push_back(request.picture);
  if (!outputAllowed(request.output, inputs, request.force, error)) return fail(error);

  // Everything is read and checked before anything is written.
  PackageContents contents;
  note("%s:\n", request.output.c_str());
  for (const std::string& song : request.songs)
    if (!addSong(song, contents, error)) return fail(error);
  for (const std::string& text : request.texts) {
    PackageText chunk{0, {}};
    if (!readInputFile(text, chunk.bytes, error)) return fail(error);
    note("  text for song 0  %s  %zu bytes\n", text.c_str(), chunk.bytes.size());
    contents.texts.push_back(std::move(chunk));
  }
  if (!addPicture(request.picture, contents, error)) return fail(error);

  if (!writeOutputFile(request.output, buildPackage(contents), request.force, error)) return fail(error);
  std::fputs(report.c_str(), stdout);
  return 0;
}

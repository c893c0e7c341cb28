/*
 * Turns the names in a PackageRequest into PackageContents, held in memory, with a report line
 * added for each thing read. assemblePackage checks the request, then adds songs, texts and the
 * picture in that order; the texts need the songs in place, because their numbers are checked
 * against the songs already added. The two split functions only take arguments apart, and the add
 * functions read and check the files. The first failure ends the run with its reason in error, and
 * contents and report may then be partly filled.
 */
#include "package_assembly.h"

#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "file_io.h"
#include "label_fit.h"
#include "picture_pixels.h"
#include "platform/utf8_text.h"
#include "png_io.h"
#include "song_format.h"
#include "song_info.h"

namespace {

// The format is printf's, so a std::string has to be passed as c_str() and each value must match
// its conversion.
void note(std::string& report, const char* format, auto... values) {
  char line[800];
  std::snprintf(line, sizeof line, format, values...);
  report += line;
}

// Empty text gives false, so ":notes.txt" and "dojo.sid:" are not taken as having a number.
bool allDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The song is appended, so its number in the package is its place in request.songs. Nothing is
// pushed until all checks have passed.
bool addSong(const std::string& argument, PackageContents& contents, std::string& report, std::string& error) {
  std::string path;
  long long subsong = 0;
  if (!splitSongArgument(argument, path, subsong)) {
    error = argument + ": the subsong must be a number from 1 to 65535";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!readInputFile(path, bytes, error)) return false;
  const SongFormat* format = detectSongFormat(bytes.data(), bytes.size());
  if (!format) {
    error = path + ": not a song znk can pack (a MOD, S3M, XM or IT module or a PSID tune)";
    return false;
  }
  // Zero means that no subsong was named, so a plain module name passes here.
  if (subsong != 0 && format->kind != SIDP) {
    error = argument + ": a subsong can be chosen for SID tunes only; " + path + " is a " + format->name + " module";
    return false;
  }
  std::string subsongNote;
  if (subsong != 0) {
    const int subsongs = sidSubsongCount(bytes.data(), bytes.size());
    if (subsong > subsongs) {
      error = argument + ": the tune has " + std::to_string(subsongs) + " subsong" + (subsongs == 1 ? "" : "s") +
              ", counted from 1";
      return false;
    }
    // The start song is two bytes, high byte first: 0x01 0x02 reads as 258. It is read before
    // setSidStartSong changes it, since the report names the old value.
    const int was = bytes[0x10] << 8 | bytes[0x11];
    setSidStartSong(bytes.data(), static_cast<int>(subsong));
    subsongNote = "  plays subsong " + std::to_string(subsong) + " of " + std::to_string(subsongs) +
                  " (start-song field rewritten from " + std::to_string(was) + ")";
  }
  // Described after the start song is rewritten, so info belongs to the bytes that are packed.
  const SongInfo info = describeSong(format->kind, bytes.data(), bytes.size());
  if (format->kind == SIDP && !info.playable) {
    error = path + ": a PSID tune the player cannot play: " + info.problem.substr(info.problem.find(": ") + 2);
    return false;
  }
  // Printed before the push: songs.size() is then this song's own number, counted from 0.
  note(report, "  song %zu  %-4s  %s  %s%s\n", contents.songs.size(), format->name, utf8TextPrintable(path).c_str(),
       utf8TextPrintable(info.title).c_str(),
       subsongNote.c_str());
  contents.songs.push_back({format->kind, std::move(bytes)});
  return true;
}

// Texts and songs keep the bytes of their files, but the picture is decoded, fitted to the label
// and stored as pixels. Red pixels are counted in the fitted label, not in the PNG as read.
bool addPicture(const std::string& path, PackageContents& contents, std::string& report, std::string& error) {
  PngImage image;
  if (!pngRead(path, image, error)) {
    error = path + ": " + error;
    return false;
  }
  std::string how;
  const PngImage label = fitLabel(image, how);
  int nudged = 0;
  contents.picture = pixelsFromImage(label, PixelKey::Keyed, nudged);
  note(report, "  picture  %s  %s\n", path.c_str(), how.c_str());
  if (nudged > 0)
    note(report, "  picture  %d opaque pure red pixel%s made 0xFE0000, since pure red is transparent\n", nudged,
         nudged == 1 ? "" : "s");
  return true;
}

}  // namespace

// The first ':' splits, so "2:a:b.txt" gives song 2 and "a:b.txt", while "a:b.txt" is a file name
// for song 0. The upper bound here is the package limit; whether the song is there is checked by
// assemblePackage.
bool splitTextArgument(const std::string& argument, long long& song, std::string& file) {
  const std::size_t colon = argument.find(':');
  song = 0;
  file = argument;
  if (colon == std::string::npos || !allDigits(argument.substr(0, colon))) return true;
  file = argument.substr(colon + 1);
  return parseNumber(argument.substr(0, colon), 0, packageMaxSongs - 1, song);
}

// The last ':' splits, so a path may hold others before it. A ':' in first place leaves no file
// name, and the whole argument is then the file.
bool splitSongArgument(const std::string& argument, std::string& file, long long& subsong) {
  const std::size_t colon = argument.rfind(':');
  file = argument;
  subsong = 0;
  if (colon == std::string::npos || colon == 0) return true;
  if (!allDigits(argument.substr(colon + 1))) {
    // "dojo.sid:-1" or "dojo.sid:x" names no file but the tune and a subsong that is no number; a
    // file of that whole name is taken as it is.
    std::error_code code;
    // When neither name is there the whole argument is passed on as the file, and reading it gives
    // the error.
    return std::filesystem::exists(argument, code) || !std::filesystem::is_regular_file(argument.substr(0, colon), code);
  }
  file = argument.substr(0, colon);
  // Counting from 1 keeps 0 free to mean that no subsong was named.
  return parseNumber(argument.substr(colon + 1), 1, 65535, subsong);
}

// Contents and report are added to, never cleared, so both should come in empty: song numbers
// count from what contents already holds.
bool assemblePackage(const PackageRequest& request, PackageContents& contents, std::string& report, std::string& error) {
  if (request.picture.empty()) {
    error = request.output + ": a picture (the label and the icon) is required";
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
  note(report, "%s:\n", request.output.c_str());
  for (const std::string& song : request.songs)
    if (!addSong(song, contents, report, error)) return false;
  for (const std::string& argument : request.texts) {
    long long song = 0;
    std::string path;
    // With two songs, "1:notes.txt" passes and "2:notes.txt" is refused. An argument without a
    // number means song 0, which is there by now, so the error below has a number to quote before
    // the ':'.
    if (!splitTextArgument(argument, song, path) || song >= static_cast<long long>(contents.songs.size())) {
      error = argument + ": no song " + argument.substr(0, argument.find(':')) + " to attach the text to; the package has " +
              std::to_string(contents.songs.size()) + " song" + (contents.songs.size() == 1 ? "" : "s") +
              ", counted from 0";
      return false;
    }
    PackageText chunk{static_cast<std::int32_t>(song), {}};
    if (!readInputFile(path, chunk.bytes, error)) return false;
    // The size is taken before the bytes are moved away.
    note(report, "  text for song %lld  %s  %zu bytes\n", song, path.c_str(), chunk.bytes.size());
    contents.texts.push_back(std::move(chunk));
  }
  return addPicture(request.picture, contents, report, error);
}

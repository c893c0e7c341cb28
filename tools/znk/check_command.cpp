// znk check: every problem the player would hit on a disk or in packages, found before a listener
// hits it. Packages are read by the player's own reader (through package_survey) and the disk folder
// is searched as the player searches it.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "commands.h"
#include "audio/sid_playback.h"
#include "data/skin.h"
#include "file_io.h"
#include "json_text.h"
#include "manifest.h"
#include "manifest_paths.h"
#include "platform/utf8_text.h"
#include "options.h"
#include "package_assembly.h"
#include "package_survey.h"
#include "platform/file_system.h"
#include "platform/window.h"
#include "skin_build.h"
#include "platform/path_text.h"

namespace {

// checkDisk warns only above this count: 8 packages fill the strip without a word, 9 bring the
// warning.
constexpr int stripSlotCount = 8;

// One entry per name in the report. Problems decide the exit status, warnings never do. The
// strings are kept as found, and printFindings escapes them when it prints them.
struct Findings {
  std::string name;  // the file, or the disk folder itself
  std::vector<std::string> problems, warnings;
};

// Anything but 1 takes the "s", so 0 gives "0 bytes"; `what` must be a noun whose plural needs no
// more than that.
std::string plural(long long n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// The first minute of a SID tune played as the player plays it: code that never returns, or that
// costs more than real time allows, is stopped there, and the player would play silence. The code
// runs as in the player at any rate; a quarter of the usual rate makes the samples cheap.
constexpr int sidTrialSeconds = 60;
constexpr int sidTrialRate = 11025;

// Works from the outside in: the chunk's size, whether the song is playable, then what its playing
// shows. `bytes` is the whole file, because bodyOffset counts from the file's start.
void checkSong(std::size_t index, const SurveyedSong& song, const std::vector<std::uint8_t>& bytes, Findings& f) {
  const PackageChunk& c = song.chunk;
  const std::string which = "song " + std::to_string(index) + " (" + c.tag + " at " + std::to_string(c.position) + ")";
  // Neither size problem returns, since a song with part of its body may still be playable: 1000
  // bytes declared and 600 there adds "600 of 1000 bytes" and goes on.
  if (c.size < 0) {
    f.problems.push_back(which + ": declares a negative size, " + std::to_string(c.size));
  } else if (c.available < c.size) {
    f.problems.push_back(which + ": cut short by the end of the file: " + std::to_string(c.available) + " of " +
                         plural(c.size, "byte"));
  }
  // The title, the trial and the subsong count below say something only about a song that plays.
  if (!song.info.playable) {
    f.problems.push_back(which + ": " + song.info.problem);
    return;
  }
  if (c.songKind != SIDP && song.info.title.empty())
    f.warnings.push_back(which + ": the module's title is empty: the window's title will end in \"- \"");
  // The bounds are tested against `bytes` because the survey and this buffer come from separate
  // reads; if the buffer holds less than the survey counted, the trial is skipped rather than run
  // past its end. The trial gets `available`, not the declared size, so a body cut short is tried
  // with what is there.
  if (c.songKind == SIDP && c.bodyOffset >= 0 && c.bodyOffset + c.available <= static_cast<std::int64_t>(bytes.size())) {
    const SidTrial trial = trySidTune(bytes.data() + c.bodyOffset, static_cast<std::int32_t>(c.available), sidTrialRate, sidTrialSeconds);
    // Null when the tune ran through the whole trial, otherwise the reason it was stopped. A stop
    // before any sound reads "as it starts"; one at 12.34 s reads "after 12.3 s of sound".
    if (trial.stopped) {
      char when[64];
      std::snprintf(when, sizeof when, "after %.1f s of sound", trial.seconds);
      f.problems.push_back(which + ": the player stops this SID tune " + (trial.seconds > 0 ? when : "as it starts") + ": " +
                           trial.stopped);
      // The subsong warning below names the subsong that plays, which would contradict the problem
      // just added.
      return;
    }
  }
  if (c.songKind == SIDP && song.info.subsongs > 1)
    f.warnings.push_back(which + ": " + plural(song.info.subsongs, "subsong") + "; only subsong " +
                         std::to_string(song.info.startSong) + ", the start song, plays (TUNE.sid:N picks another)");
}

// Where each chunk begins against where the one before ended: overlaps are tags the player reads
// but nobody wrote; gaps are bytes no chunk holds (one zero byte is the writer's own separator).
void checkLayout(const std::vector<PackageChunk>& chunks, const std::vector<std::uint8_t>& head, Findings& f) {
  // The furthest byte claimed by the chunks so far. Starting at 0 makes bytes ahead of the first
  // chunk count as a gap. The comparison relies on the chunks coming in order of position.
  std::int64_t end = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const PackageChunk& c = chunks[i];
    if (i > 0 && c.position < end) {
      f.problems.push_back("the bytes at " + std::to_string(c.position) + " spell the tag " + c.tag +
                           " across the end of the chunk before: the player reads them as a chunk of its own");
    } else if (c.position > end) {
      const std::int64_t gap = c.position - end;
      // With end 100 and the next chunk at 101, a zero in byte 100 passes silently; with the chunk
      // at 103 the warning is "3 bytes at 100 belong to no chunk". Ahead of the first chunk even a
      // single zero is reported, as it separates nothing.
      const bool separator = gap == 1 && i > 0 && static_cast<std::size_t>(end) < head.size() && head[static_cast<std::size_t>(end)] == 0;
      if (!separator) f.warnings.push_back(plural(gap, "byte") + " at " + std::to_string(end) + " belong to no chunk");
    }
    // The maximum keeps `end` from moving back when an overlapping chunk finishes inside the one
    // before it. A negative size counts as an empty body.
    end = std::max(end, c.bodyOffset + std::max<std::int64_t>(c.size, 0));
  }
}

void checkPackage(const std::string& path, Findings& f) {
  PackageSurvey s;
  std::string error;
  if (!surveyPackage(path, s, error)) {
    // Cuts through the first ": ", where an error's file name ends, because the report puts the
    // name in front of every problem. Without a ": " the whole text is kept.
    f.problems.push_back(error.substr(error.find(": ") == std::string::npos ? 0 : error.find(": ") + 2));
    return;
  }
  // Returns so that a file of another kind gets this one problem and not a missing song and
  // picture as well.
  if (s.chunks.empty()) {
    f.problems.push_back("no chunk found: not a package");
    return;
  }
  // The survey describes the chunks; the gap test and the SID trial need the raw bytes too.
  std::vector<std::uint8_t> bytes;
  readInputFile(path, bytes, error);
  checkLayout(s.chunks, bytes, f);
  if (s.songChunks > packageMaxSongs)
    f.problems.push_back(plural(s.songChunks, "song chunk") + "; the player reads the first " +
                         std::to_string(packageMaxSongs) + " and ignores the rest");
  if (s.songs.empty()) f.problems.push_back("no song: the record is silent");
  for (std::size_t i = 0; i < s.songs.size(); ++i) checkSong(i, s.songs[i], bytes, f);
  // A text's identifier is an index into the songs, from 0: with 3 songs, 0 to 2 are valid and 3
  // is warned about. Without songs every text is.
  for (const PackageChunk& c : s.chunks)
    if (c.type == PackageChunk::Text && (c.identifier < 0 || c.identifier >= static_cast<std::int32_t>(s.songs.size())))
      f.warnings.push_back("the text at " + std::to_string(c.position) + " belongs to song " + std::to_string(c.identifier) +
                           ", which the package does not have");
  // A negative index means the survey met no picture; the return keeps it from being cast to a
  // huge index below.
  if (s.picture < 0) {
    f.problems.push_back("no picture: the label and the icon are blank");
    return;
  }
  const PackageChunk& p = s.chunks[static_cast<std::size_t>(s.picture)];
  if (p.width != picturePixels || p.height != picturePixels)
    f.problems.push_back("the picture is " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                         "; the player draws 256 x 256");
  else if (p.available < p.size)
    f.problems.push_back("the picture is cut short by the end of the file: " + std::to_string(p.available) + " of " +
                         plural(p.size, "byte"));
}

// A manifest's paths as `znk disk` takes them without --allow-outside-paths: each must lead to a file
// inside the manifest's folder that can be read.
void checkManifest(const std::string& path, Findings& f) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  Manifest manifest;
  ManifestFolder folder;
  // The order matters: each step needs the result of the one before, and the first to fail stops
  // the chain with its own message in `error`.
  if (!readInputFile(path, bytes, error) || !parseManifest(std::string(bytes.begin(), bytes.end()), path, manifest, error) ||
      !manifestFolderOpen(path, false, folder, error)) {
    f.problems.push_back(error);
    return;
  }
  // Adds at most one problem per path: either it does not resolve or it does not open. The
  // contents are not looked at.
  const auto look = [&](const std::string& where, const std::string& named) {
    std::string resolved, why;
    InputFile file;
    const char* reason = nullptr;
    if (!manifestPathResolve(folder, named, resolved, why))
      f.problems.push_back(where + ": " + why);
    else if (!inputFileOpen(resolved.c_str(), file, &reason))
      f.problems.push_back(where + ": \"" + named + "\" cannot be opened: " + reason);
    // Reached on every branch, also with a `file` that was never opened, so inputFileClose has to
    // accept one in its initial state.
    inputFileClose(file);
  };
  std::string skin;
  std::error_code code;
  // A skin path that does not resolve also takes the else branch, where `look` resolves it again
  // and reports why. The pictures are listed from the path as the manifest writes it, since `look`
  // does the resolving itself.
  if (manifestPathResolve(folder, manifest.skin, skin, error) && std::filesystem::is_directory(skin, code)) {
    for (const std::string& picture : skinPicturePaths(manifest.skin)) look("skin", picture);
  } else {
    look("skin", manifest.skin);
  }
  // The length of `path` plus one character is dropped from the front of p.where; the minimum
  // keeps the start within the string, as substr throws beyond its end.
  for (const ManifestPackage& p : manifest.packages) {
    // Its place without the manifest's name, which the problem's line starts with.
    const std::string where = p.where.substr(std::min(p.where.size(), path.size() + 1)) + ": package " + p.file + ": ";
    look(where + "label", p.label);
    for (const std::string& song : p.songs) {
      std::string file;
      long long subsong = 0;
      // "TUNE.sid:2" is looked up as TUNE.sid. An argument that cannot be split is looked up
      // whole, as planPackage does.
      if (!splitSongArgument(song, file, subsong)) file = song;
      look(where + "songs", file);
    }
    for (const std::string& text : p.texts) {
      long long song = 0;
      std::string file;
      splitTextArgument(text, song, file);
      look(where + "texts", file);
    }
  }
}

bool manifestName(const std::string& path) {
  // The length test keeps end() - 5 inside the string and leaves out a file named just ".toml".
  // Case is ignored on the path's side only, so the literal must stay lower case; the cast is
  // there because tolower is undefined for negative values.
  return path.size() > 5 && std::equal(path.end() - 5, path.end(), ".toml", [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// Package names as the player orders them (byte order) against the order their numbers suggest.
bool digitAwareLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      // Leading zeros are dropped, then the longer run is the larger number and equal lengths
      // compare as text: "007" against "10" becomes "7" against "10". No conversion to an integer
      // means no run is too long. A run of zeros becomes empty, so "0" equals "00".
      const std::size_t za = na.find_first_not_of('0'), zb = nb.find_first_not_of('0');
      const std::string ta = za == std::string::npos ? "" : na.substr(za), tb = zb == std::string::npos ? "" : nb.substr(zb);
      if (ta.size() != tb.size()) return ta.size() < tb.size();
      if (ta != tb) return ta < tb;
      i = ei;
      j = ej;
    } else {
      // Unsigned, so that bytes from 0x80 up sort after ASCII, as std::string's own comparison has
      // them.
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  // The name with less left comes first. Names that differ only in leading zeros, such as "a1" and
  // "a01", are less in neither direction and so bring no warning.
  return a.size() - i < b.size() - j;
}

// The folder's packages in the player's order, found by the player's own directory search.
std::vector<std::string> diskPackages(const std::string& folder, std::string& error) {
  std::vector<std::string> names;
  std::error_code code;
  const std::filesystem::path start = std::filesystem::current_path(code);
  // The search takes no folder and looks in the current directory, so the whole process has to
  // move there for its duration.
  if (chdir(folder.c_str()) != 0) {
    error = folder + ": cannot enter the folder: " + std::strerror(errno);
    return names;
  }
  char name[packageFileNameSize];
  DirectorySearch* search = directorySearchFirst(name, packageFileNameSize);
  if (search) {
    // The first call has already filled `name`, hence do-while; each name is copied out before the
    // next call overwrites the buffer.
    do names.emplace_back(name);
    while (directorySearchNext(search, name, packageFileNameSize));
    directorySearchClose(search);
  }
  // Needed before anything else is opened: the paths made by inFolder are relative to the starting
  // directory when the folder's own is.
  std::filesystem::current_path(start, code);
  return names;
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

void checkDisk(const std::string& folder, const std::vector<std::string>& names, Findings& disk) {
  std::error_code code;
  const std::string skin = inFolder(folder, "system.dat");
  // Does not follow links, so a system.dat that is a link is reported as not a plain file. The
  // size is asked only of a regular file.
  const std::filesystem::file_status info = std::filesystem::symlink_status(pathFromText(skin), code);
  const auto size = std::filesystem::is_regular_file(info) ? std::filesystem::file_size(pathFromText(skin), code) : 0;
  if (!std::filesystem::exists(info))
    disk.warnings.push_back("no system.dat: the player draws no deck, arm, knob or arrows");
  else if (!std::filesystem::is_regular_file(info))
    disk.warnings.push_back("system.dat is not a plain file");
  else if (size != skinFileSize)
    disk.warnings.push_back("system.dat has " + plural(static_cast<long long>(size), "byte") + "; a skin file has " +
                            std::to_string(skinFileSize));
  if (names.empty()) disk.problems.push_back("no package files (*.znk): the player ends at once");
  if (names.size() > static_cast<std::size_t>(stripSlotCount))
    disk.warnings.push_back(plural(static_cast<long long>(names.size()), "package") + ": the strip shows " +
                            std::to_string(stripSlotCount) + " at a time and scrolls");
  // Written as i + 1 < size because size - 1 would wrap round for an empty list. Names with padded
  // numbers, as `numbered` makes them for znk disk, agree in both orders.
  for (std::size_t i = 0; i + 1 < names.size(); ++i)
    if (digitAwareLess(names[i + 1], names[i]))
      disk.warnings.push_back(names[i] + " comes before " + names[i + 1] +
                              " on the disk (name order); give the numbers leading zeros to order them by number");
}

// With --quiet the problems still print, while the warnings and the "ok" line do not.
void printFindings(const Findings& f) {
  // Names, titles and the problems that quote them come from the disk: control characters escaped.
  const std::string name = utf8TextPrintable(f.name);
  if (f.problems.empty() && f.warnings.empty()) say("%s: ok\n", name.c_str());
  for (const std::string& p : f.problems) std::printf("%s: problem: %s\n", name.c_str(), utf8TextPrintable(p).c_str());
  if (!quiet)
    for (const std::string& w : f.warnings)
      std::printf("%s: warning: %s\n", name.c_str(), utf8TextPrintable(w).c_str());
}

std::string jsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + jsonString(items[i]);
  return out + "]";
}

}  // namespace

int checkCommand(const Arguments& arguments) {
  bool json = false;
  Arguments operands;
  // The handler's assignment doubles as its return value, true, which accepts the option.
  const int parsed = parseOptions("check", arguments, {{"json", 'j', false}}, [&](int, const char*) { return json = true; }, operands);
  if (parsed >= 0) return parsed;
  if (operands.empty()) return fail("check: name a disk folder or package files");

  std::vector<Findings> findings;
  std::error_code code;
  // Only a lone directory is checked as a disk; with several operands each is taken as a file.
  const bool diskMode = operands.size() == 1 && std::filesystem::is_directory(pathFromText(operands[0]), code);
  if (diskMode) {
    const std::string& folder = operands[0];
    std::string error;
    const std::vector<std::string> names = diskPackages(folder, error);
    // An empty list without an error is a folder that has no packages, which checkDisk reports as
    // a problem.
    if (!error.empty()) return fail(error);
    Findings disk{folder, {}, {}};
    checkDisk(folder, names, disk);
    // The folder's entry has to stay first: the loop below skips index 0 in disk mode because
    // checkDisk has already filled it.
    findings.push_back(disk);
    for (const std::string& n : names) findings.push_back({inFolder(folder, n), {}, {}});
  } else {
    for (const std::string& file : operands) findings.push_back({file, {}, {}});
  }
  std::size_t problems = 0, warnings = 0;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    // The vector no longer grows here, so the reference stays valid while the checks add to it.
    Findings& f = findings[i];
    if (diskMode && i == 0) continue;
    if (manifestName(f.name))
      checkManifest(f.name, f);
    else
      checkPackage(f.name, f);
  }
  for (const Findings& f : findings) {
    problems += f.problems.size();
    warnings += f.warnings.size();
  }

  // Printed with --quiet too, and with the folder's own entry among the files in disk mode.
  if (json) {
    std::printf("{\"files\": [\n");
    for (std::size_t i = 0; i < findings.size(); ++i)
      std::printf("  {\"name\": %s, \"problems\": %s, \"warnings\": %s}%s\n", jsonString(findings[i].name).c_str(),
                  jsonList(findings[i].problems).c_str(), jsonList(findings[i].warnings).c_str(),
                  i + 1 == findings.size() ? "" : ",");
    std::printf("], \"problemCount\": %zu, \"warningCount\": %zu}\n", problems, warnings);
  } else {
    for (const Findings& f : findings) printFindings(f);
    say("%s, %s\n", plural(static_cast<long long>(problems), "problem").c_str(),
        plural(static_cast<long long>(warnings), "warning").c_str());
  }
  // Warnings alone leave the status at 0.
  return problems > 0 ? 1 : 0;
}

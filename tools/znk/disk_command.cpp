// znk disk: a whole disk folder, skin and packages, from one manifest.
//
// Everything is read, checked and packed in memory first; the folder is then written under a
// temporary name beside the target and renamed into place, so DISK-FOLDER is either the whole new
// disk or left as it was. --force swaps an existing folder out in one rename and removes it after,
// and only a folder that holds a disk's files and nothing else: a folder of anything else is named
// and left alone, looked at before the swap and again after it.
#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "commands.h"
#include "data/package_writer.h"
#include "data/skin.h"
#include "file_io.h"
#include "manifest.h"
#include "manifest_paths.h"
#include "options.h"
#include "package_assembly.h"
#include "platform/file_system.h"
#include "skin_build.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

// A package's file name part: what a file name on any disk can hold without surprises.
bool plainFileName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.size() > 200) return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string numbered(std::size_t index, std::size_t count, const std::string& file) {
  const int width = static_cast<int>(std::to_string(count).size());
  char number[16];
  std::snprintf(number, sizeof number, "%0*zu", width, index + 1);
  return std::string(number) + "-" + file + ".znk";
}

struct DiskPlan {
  std::vector<OutputFile> files;
  std::vector<std::string> inputs;  // every file read, to refuse a disk folder that holds one
  std::string report;
};

// A path the manifest names, as the file to open; `where` says which entry names it in an error.
bool resolve(const ManifestFolder& folder, const std::string& where, const std::string& named, std::string& path,
             std::string& error) {
  if (manifestPathResolve(folder, named, path, error)) return true;
  error = where + ": " + error + " (znk disk --allow-outside-paths takes it as written)";
  return false;
}

bool planSkin(const ManifestFolder& folder, const std::string& where, const std::string& skin, DiskPlan& plan,
              std::string& error) {
  std::string path;
  if (!resolve(folder, where + "skin", skin, path, error)) return false;
  std::error_code code;
  std::vector<std::uint8_t> bytes;
  if (fs::is_directory(pathFromText(path), code)) {
    // The pictures are read from inside the skin's folder, which may hold links of its own.
    for (const std::string& picture : skinPicturePaths(skin)) {
      std::string unused;
      if (!resolve(folder, where + "skin", picture, unused, error)) return false;
    }
    std::vector<std::string> errors;
    std::string report;
    if (!buildSkinBytes(path, bytes, report, errors)) {
      for (std::size_t i = 0; i + 1 < errors.size(); ++i) fail(errors[i]);
      error = errors.back();
      return false;
    }
    plan.report += "  system.dat  from the pictures in " + path + "\n";
  } else {
    if (!readInputFile(path, bytes, error)) return false;
    if (bytes.size() != static_cast<std::size_t>(skinFileSize)) {
      error = path + ": " + std::to_string(bytes.size()) + " bytes; a skin file has " + std::to_string(skinFileSize);
      return false;
    }
    plan.report += "  system.dat  copied from " + path + "\n";
  }
  plan.inputs.push_back(path);
  plan.files.push_back({"system.dat", std::move(bytes)});
  return true;
}

bool planPackage(const ManifestFolder& folder, const ManifestPackage& p, std::size_t index,
                 std::size_t count, DiskPlan& plan, std::string& error) {
  if (!plainFileName(p.file)) {
    error = p.where + ": file = \"" + p.file + "\" is no plain file name";
    return false;
  }
  const std::string package = p.where + ": package " + p.file + ": ";
  PackageRequest request;
  request.output = numbered(index, count, p.file);
  if (!resolve(folder, package + "label", p.label, request.picture, error)) return false;
  plan.inputs.push_back(request.picture);
  for (const std::string& song : p.songs) {
    std::string file, path;
    long long subsong = 0;
    if (!splitSongArgument(song, file, subsong)) file = song;  // assemblePackage says what is wrong
    if (!resolve(folder, package + "songs", file, path, error)) return false;
    request.songs.push_back(path + (song.size() > file.size() ? song.substr(file.size()) : ""));
    plan.inputs.push_back(path);
  }
  for (const std::string& text : p.texts) {
    long long song = 0;
    std::string file, path;
    splitTextArgument(text, song, file);
    if (!resolve(folder, package + "texts", file, path, error)) return false;
    request.texts.push_back(text.substr(0, text.size() - file.size()) + path);
    plan.inputs.push_back(path);
  }
  PackageContents contents;
  if (!assemblePackage(request, contents, plan.report, error)) return false;
  plan.files.push_back({request.output, buildPackage(contents)});
  return true;
}

// True when the path is the folder or lies inside it, followed through links as the open would be.
bool inside(const fs::path& path, const fs::path& folder) {
  std::error_code code;
  const fs::path p = fs::weakly_canonical(path, code), f = fs::weakly_canonical(folder, code);
  auto pi = p.begin(), fi = f.begin();
  for (; fi != f.end() && !fi->empty(); ++fi, ++pi)
    if (pi == p.end() || *pi != *fi) return false;
  return true;
}

// What a disk folder holds and nothing else: its packages, its skin and the web index. Case as the
// player and the browser read them.
bool diskFileName(const std::string& name) {
  const auto sameLetters = [](const std::string& text, const char* lower) {
    return text.size() == std::strlen(lower) &&
           std::equal(text.begin(), text.end(), lower,
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
  };
  return sameLetters(name, "system.dat") || name == "index.json" ||
         (name.size() > 4 && sameLetters(name.substr(name.size() - 4), ".znk"));
}

// Entries of the folder that are not a disk's files, named for a refusal: other names, folders,
// links and special files (a link is never followed, whatever its name). Empty when the folder holds
// a disk alone; `readable` false when it cannot be listed.
std::vector<std::string> strangers(const fs::path& folder, bool& readable) {
  std::vector<std::string> found;
  std::error_code code;
  // The listing below would follow a link where the folder should be.
  readable = fs::is_directory(fs::symlink_status(folder, code));
  if (!readable) return found;
  fs::directory_iterator entries(folder, code);
  readable = !code;
  for (; !code && entries != fs::directory_iterator(); entries.increment(code)) {
    std::error_code unread;
    const fs::file_status status = entries->symlink_status(unread);
    const std::string name = textFromPath(entries->path().filename());
    if (fs::is_directory(status))
      found.push_back(name + "/");
    else if (fs::is_symlink(status))
      found.push_back(name + " (a link)");
    else if (!fs::is_regular_file(status))
      found.push_back(name + " (not a plain file)");
    else if (!diskFileName(name))
      found.push_back(name);
  }
  if (code) readable = false;
  std::sort(found.begin(), found.end());
  return found;
}

std::string inTheWay(const std::string& target, const std::vector<std::string>& found) {
  std::string names;
  const std::size_t shown = std::min<std::size_t>(found.size(), 5);
  for (std::size_t i = 0; i < shown; ++i) names += (i ? ", " : "") + found[i];
  if (found.size() > shown) names += " and " + std::to_string(found.size() - shown) + " more";
  return target + ": holds " + names + ", which no disk holds; only a folder of a disk's files (*.znk, system.dat, "
         "index.json) is replaced";
}

// Removes a disk's files from the folder, then the folder if that leaves it empty. Names are removed
// one by one and never followed, so whatever else came into the folder meanwhile stays, and so does
// the folder then.
bool removeDiskFiles(const fs::path& folder) {
  std::error_code code;
  if (!fs::is_directory(fs::symlink_status(folder, code))) return false;  // a link put in its place
  std::vector<fs::path> doomed;
  for (fs::directory_iterator entries(folder, code); !code && entries != fs::directory_iterator(); entries.increment(code)) {
    std::error_code unread;
    if (diskFileName(textFromPath(entries->path().filename())) && !fs::is_directory(entries->symlink_status(unread)))
      doomed.push_back(entries->path());
  }
  for (const fs::path& path : doomed) fs::remove(path, code);
  return fs::remove(folder, code);  // rmdir: only an empty folder goes
}

bool writeDisk(const std::string& target, const DiskPlan& plan, bool force, std::string& error) {
  std::error_code code;
  const fs::path targetPath = pathFromText(target).lexically_normal();
  const fs::path name = targetPath.filename().empty() ? targetPath.parent_path().filename() : targetPath.filename();
  const fs::path folder = targetPath.filename().empty() ? targetPath.parent_path() : targetPath;
  const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
  const fs::file_status status = fs::symlink_status(folder, code);
  const bool exists = fs::exists(status) || fs::is_symlink(status);
  if (fs::is_symlink(status)) {
    error = target + ": is a link; a disk folder is never written through one";
    return false;
  }
  if (exists && !fs::is_directory(status)) {
    error = target + ": exists and is not a folder";
    return false;
  }
  if (exists && !force) {
    error = target + ": exists already (--force replaces it)";
    return false;
  }
  for (const std::string& input : plan.inputs)
    if (inside(input, folder)) {
      error = target + ": holds " + input + ", which the disk is made from; choose another folder";
      return false;
    }
  bool readable = true;
  if (exists) {
    const std::vector<std::string> found = strangers(folder, readable);
    if (!found.empty()) {
      error = inTheWay(target, found);
      return false;
    }
    if (!readable) {
      error = target + ": cannot be listed, so it is not replaced";
      return false;
    }
  }

  const std::string leaf = textFromPath(name);
  std::string pattern = textFromPath(parent / pathFromText(std::string(".").append(leaf).append(".partial-XXXXXX")));
  if (!folderCreateUnique(pattern)) {
    error = target + ": cannot make a folder beside it: " + std::strerror(errno);
    return false;
  }
  const fs::path temporary = pathFromText(pattern);
  bool ready = writeOutputFiles(pattern, plan.files, false, plan.inputs, error);
  fs::permissions(temporary, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec, code);
  if (ready && exists) {
    // One rename swaps the new disk in and the old one out, so no moment is without a disk.
    ready = fileExchange(pattern, textFromPath(folder));
    if (ready) {
      // What came out is looked at again: the folder may have been swapped for another, or filled,
      // since the look above. Anything but a disk goes back where it was.
      const std::vector<std::string> found = strangers(temporary, readable);
      if (!found.empty() || !readable) {
        const bool back = fileExchange(textFromPath(temporary), textFromPath(folder));
        error = back ? inTheWay(target, found) + " (it changed while the disk was made, and is left as it is)"
                     : target + ": changed while the disk was made; what was there is now " + textFromPath(temporary);
        if (back) removeDiskFiles(temporary);
        return false;
      }
      if (!removeDiskFiles(temporary))
        std::fprintf(stderr, "znk: %s: the old disk's folder is left as %s: something came into it meanwhile\n",
                     target.c_str(), textFromPath(temporary).c_str());
      return true;
    }
  } else if (ready) {
    ready = fileRenameReplacing(pattern, textFromPath(folder));
    if (ready) return true;
  }
  if (error.empty()) error = target + ": cannot put the new disk in place: " + std::strerror(errno);
  removeDiskFiles(temporary);
  return false;
}

}  // namespace

int diskCommand(const Arguments& arguments) {
  constexpr int allowOutsidePaths = 256;
  bool force = false, allowOutside = false;
  Arguments operands;
  const int parsed = parseOptions("disk", arguments, {{"force", 'f', false}, {"allow-outside-paths", allowOutsidePaths, false}},
                                  [&](int key, const char*) {
                                    (key == 'f' ? force : allowOutside) = true;
                                    return true;
                                  }, operands);
  if (parsed >= 0) return parsed;
  if (operands.size() != 2) return fail("disk: name the manifest and the disk folder to make");
  const std::string& manifestPath = operands[0];
  const std::string& target = operands[1];

  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!readInputFile(manifestPath, bytes, error)) return fail(error);
  Manifest manifest;
  if (!parseManifest(std::string(bytes.begin(), bytes.end()), manifestPath, manifest, error)) return fail(error);

  ManifestFolder folder;
  if (!manifestFolderOpen(manifestPath, allowOutside, folder, error)) return fail(error);
  DiskPlan plan;
  plan.inputs.push_back(manifestPath);
  plan.report = target + ":\n";
  const std::string where = manifestPath + ": ";
  if (!planSkin(folder, where, manifest.skin, plan, error)) return fail(error);
  for (std::size_t i = 0; i < manifest.packages.size(); ++i)
    if (!planPackage(folder, manifest.packages[i], i, manifest.packages.size(), plan, error)) return fail(error);
  if (!writeDisk(target, plan, force, error)) return fail(error);
  say("%s", plan.report.c_str());
  return 0;
}

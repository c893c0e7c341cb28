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
#include "own_folder.h"
#include "package_assembly.h"
#include "platform/file_system.h"
#include "skin_build.h"
#include "web_disk_listing.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

// A package's file name part: what a file name on any disk can hold without surprises.
bool plainFileName(const std::string& name) {
  // The leading dot test also rules out "." and "..". With 200 bytes at most, the number, dash and
  // ".znk" added by numbered still fit in the 255 bytes that Linux file systems usually allow.
  if (name.empty() || name[0] == '.' || name.size() > 200) return false;
  // Read as unsigned so that UTF-8 bytes above 0x7F pass; as signed chars they would be negative
  // and count as control characters.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  return true;
}

// The number is padded to the digits of the count, which makes name order equal manifest order:
// the first of 12 packages named "a" becomes "01-a.znk", the first of 9 becomes "1-a.znk".
std::string numbered(std::size_t index, std::size_t count, const std::string& file) {
  const int width = static_cast<int>(std::to_string(count).size());
  char number[16];
  std::snprintf(number, sizeof number, "%0*zu", width, index + 1);
  return std::string(number) + "-" + file + ".znk";
}

// Filled by planSkin and planPackage and then handed to writeDisk, which is the first to write
// anything.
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

// What a disk folder holds and nothing else: its packages, its skin and the web index. Case as the
// player and the browser read them.
bool diskFileName(const std::string& name) { return name == "index.json" || webDiskFileName(name); }

const OwnFolder diskFolder = {
    "disk", "a disk folder",
    "no disk holds; only a folder of a disk's files (*.znk, system.dat, index.json) is replaced", diskFileName,
    nullptr, nullptr};

bool writeDisk(const std::string& target, const DiskPlan& plan, bool force, std::string& error) {
  return ownFolderReplace(target, diskFolder, force, plan.inputs,
                          [&](const std::string& folder, std::string& why) {
                            return writeOutputFiles(folder, plan.files, false, plan.inputs, why);
                          },
                          error);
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

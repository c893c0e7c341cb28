// znk disk: a whole disk folder, skin and packages, from one manifest.
//
// Everything is read, checked and packed in memory first; the folder is then written under a
// temporary name beside the target and renamed into place, so DISK-FOLDER is either the whole new
// disk or left as it was. --force swaps an existing folder out in one rename and removes it after.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "commands.h"
#include "data/package_writer.h"
#include "data/skin.h"
#include "file_io.h"
#include "manifest.h"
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

std::string resolve(const fs::path& base, const std::string& path) {
  return pathFromText(path).is_absolute() ? path : textFromPath(base / pathFromText(path));
}

bool planSkin(const fs::path& base, const std::string& skin, DiskPlan& plan, std::string& error) {
  const std::string path = resolve(base, skin);
  std::error_code code;
  std::vector<std::uint8_t> bytes;
  if (fs::is_directory(pathFromText(path), code)) {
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

bool planPackage(const fs::path& base, const ManifestPackage& p, std::size_t index, std::size_t count, DiskPlan& plan,
                 std::string& error) {
  if (!plainFileName(p.file)) {
    error = "line " + std::to_string(p.line) + ": file = \"" + p.file + "\" is no plain file name";
    return false;
  }
  PackageRequest request;
  request.output = numbered(index, count, p.file);
  request.picture = resolve(base, p.label);
  plan.inputs.push_back(request.picture);
  for (const std::string& song : p.songs) {
    std::string file;
    long long subsong = 0;
    if (!splitSongArgument(song, file, subsong)) file = song;  // assemblePackage says what is wrong
    request.songs.push_back(resolve(base, file) + (song.size() > file.size() ? song.substr(file.size()) : ""));
    plan.inputs.push_back(resolve(base, file));
  }
  for (const std::string& text : p.texts) {
    long long song = 0;
    std::string file;
    splitTextArgument(text, song, file);
    request.texts.push_back(text.substr(0, text.size() - file.size()) + resolve(base, file));
    plan.inputs.push_back(resolve(base, file));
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

bool writeDisk(const std::string& target, const DiskPlan& plan, bool force, std::string& error) {
  std::error_code code;
  const fs::path targetPath = pathFromText(target).lexically_normal();
  const fs::path name = targetPath.filename().empty() ? targetPath.parent_path().filename() : targetPath.filename();
  const fs::path folder = targetPath.filename().empty() ? targetPath.parent_path() : targetPath;
  const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
  const fs::file_status status = fs::symlink_status(folder, code);
  const bool exists = fs::exists(status);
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
      fs::remove_all(temporary, code);
      return true;
    }
  } else if (ready) {
    ready = fileRenameReplacing(pattern, textFromPath(folder));
    if (ready) return true;
  }
  if (error.empty()) error = target + ": cannot put the new disk in place: " + std::strerror(errno);
  fs::remove_all(temporary, code);
  return false;
}

}  // namespace

int diskCommand(const Arguments& arguments) {
  bool force = false;
  Arguments operands;
  if (const int parsed = forceAndOperands("disk", arguments, force, operands); parsed >= 0) return parsed;
  if (operands.size() != 2) return fail("disk: name the manifest and the disk folder to make");
  const std::string& manifestPath = operands[0];
  const std::string& target = operands[1];

  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!readInputFile(manifestPath, bytes, error)) return fail(error);
  Manifest manifest;
  if (!parseManifest(std::string(bytes.begin(), bytes.end()), manifest, error)) return fail(manifestPath + ": " + error);

  const fs::path base = pathFromText(manifestPath).parent_path();
  DiskPlan plan;
  plan.inputs.push_back(manifestPath);
  plan.report = target + ":\n";
  if (!planSkin(base, manifest.skin, plan, error)) return fail(error);
  for (std::size_t i = 0; i < manifest.packages.size(); ++i)
    if (!planPackage(base, manifest.packages[i], i, manifest.packages.size(), plan, error)) return fail(error);
  if (!writeDisk(target, plan, force, error)) return fail(error);
  say("%s", plan.report.c_str());
  return 0;
}

// znk windows-zip: an author's disk for Windows listeners, one zip of a folder that holds the
// player's zunk.exe with the disk beside it, so that unpacking it and double-clicking zunk.exe plays
// the disk (Explorer starts a program in its own folder, and the player reads the folder it is
// started in). The player comes from the release's Windows folder or an installed player's folder,
// with the licences it ships; the zip's folder is named after the zip.
#include <algorithm>
#include <filesystem>
#include <string>

#include "commands.h"
#include "file_io.h"
#include "options.h"
#include "platform/path_text.h"
#include "web_disk_listing.h"
#include "zip_writer.h"

namespace fs = std::filesystem;

namespace {

// The plain files of a folder (links and anything else left out), by name, chosen by `wanted`.
template <typename Wanted>
std::vector<std::string> plainFiles(const std::string& folder, Wanted wanted, std::string& error) {
  std::vector<std::string> names;
  std::error_code code;
  fs::directory_iterator entries(pathFromText(folder), code);
  if (code) {
    error = folder + ": cannot list the folder: " + code.message();
    return names;
  }
  for (; !code && entries != fs::directory_iterator(); entries.increment(code)) {
    std::error_code unread;
    const std::string name = textFromPath(entries->path().filename());
    if (wanted(name) && fs::is_regular_file(entries->symlink_status(unread))) names.push_back(name);
  }
  if (code) error = folder + ": cannot list the folder: " + code.message();
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int windowsZipCommand(const Arguments& arguments) {
  bool force = false;
  Arguments operands;
  const int status = parseOptions("windows-zip", arguments, {{"force", 'f', false}},
                                  [&](int, const char*) { return force = true; }, operands);
  if (status >= 0) return status;
  if (operands.size() != 3) return fail("windows-zip: name the disk's folder, the player's folder and the zip");
  const std::string& disk = operands[0];
  const std::string& player = operands[1];
  const std::string& output = operands[2];
  const std::string top = textFromPath(pathFromText(output).stem());
  if (top.empty() || top == "." || top == "..") return fail(output + ": the zip needs a name of its own");

  std::string error;
  const std::vector<std::string> diskNames = plainFiles(disk, webDiskFileName, error);
  if (!error.empty()) return fail(error);
  if (std::none_of(diskNames.begin(), diskNames.end(), [](const std::string& n) { return !webDiskSkinName(n); }))
    return fail(disk + ": no packages (*.znk) in it");
  const std::string exe = textFromPath(pathFromText(player) / "zunk.exe");

  // The player first, then the disk, then the player's licences: what a listener sees on opening it.
  std::vector<std::string> inputs = {exe};
  std::vector<ZipEntry> entries(1);
  entries[0].name = top + "/zunk.exe";
  if (!readInputFile(exe, entries[0].bytes, error)) return fail(error);
  for (const std::string& name : diskNames) {
    ZipEntry e{top + "/" + name, {}};
    const std::string path = textFromPath(pathFromText(disk) / pathFromText(name));
    if (!readInputFile(path, e.bytes, error)) return fail(error);
    inputs.push_back(path);
    entries.push_back(std::move(e));
  }
  const fs::path licences = pathFromText(player) / "LICENSES" / "libraries";
  if (fs::is_directory(licences)) {
    for (const std::string& name : plainFiles(textFromPath(licences), [](const std::string&) { return true; }, error)) {
      ZipEntry e{top + "/LICENSES/" + name, {}};
      if (!readInputFile(textFromPath(licences / pathFromText(name)), e.bytes, error)) return fail(error);
      entries.push_back(std::move(e));
    }
    if (!error.empty()) return fail(error);
  }

  std::vector<std::uint8_t> zip;
  if (!zipStored(entries, zip, error)) return fail(output + ": " + error);
  if (!outputAllowed(output, inputs, force, error)) return fail(error);
  if (!writeOutputFile(output, zip, force, error)) return fail(error);
  say("%s: %s/zunk.exe and %zu disk file%s\n", output.c_str(), top.c_str(), diskNames.size(),
      diskNames.size() == 1 ? "" : "s");
  return 0;
}

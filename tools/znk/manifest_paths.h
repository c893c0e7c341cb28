// The files a disk manifest names, found from the manifest's folder. A manifest usually comes with a
// downloaded disk, so what it names must stay inside its own folder once every link is followed:
// "../.ssh/id_rsa", "/etc/passwd" and a link in the folder that leads out of it are refused with
// the path named. An author who packs files from elsewhere says so on the command line
// (`znk disk --allow-outside-paths`), and then paths are taken as they are written.
//
//   ManifestFolder folder;  std::string error;
//   if (!manifestFolderOpen("src/disk.toml", allowOutside, folder, error)) return fail(error);
//   std::string path;
//   if (!manifestPathResolve(folder, "labels/a.png", path, error)) return fail(error);  // "src/labels/a.png"
//
// The check reads the folder as it is when znk runs: someone who changes it while znk reads it (swaps
// a file for a link between the check and the open) is not stopped. A hard link in the folder to a
// file elsewhere is a file of the folder.
#pragma once

#include <filesystem>
#include <string>

struct ManifestFolder {
  std::filesystem::path base;       // the manifest's folder as its path names it ("" for the current one)
  std::filesystem::path canonical;  // the same with every link followed, for the check
  bool allowOutside = false;
};

bool manifestFolderOpen(const std::string& manifestPath, bool allowOutside, ManifestFolder& folder, std::string& error);

// `resolved` is the path to open, the manifest's folder joined in front of a relative one. False,
// with the path named and where it leads in `error`, for one outside the folder (unless allowed).
bool manifestPathResolve(const ManifestFolder& folder, const std::string& path, std::string& resolved,
                         std::string& error);

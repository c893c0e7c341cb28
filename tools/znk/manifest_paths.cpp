/*
 * Joins the paths of a manifest to its folder and refuses those that end up outside it.
 * manifestFolderOpen comes first and fills the ManifestFolder that manifestPathResolve reads. The
 * check runs on link-free paths, while the path handed back keeps the folder as written.
 */
#include "manifest_paths.h"

#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

// Both paths are canonical: no "..", no links, so a comparison of their parts is enough.
bool within(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  // Whole parts are compared, not text: /a/disk2 is not within /a/disk. The folder itself counts
  // as within.
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the empty last part of a path that ends in a separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

bool climbsOut(const fs::path& relative) {
  const fs::path normal = relative.lexically_normal();
  // Only the error's wording hangs on this: a/../../b becomes ../b and climbs, a/../b becomes b
  // and does not.
  return !normal.empty() && *normal.begin() == "..";
}

}  // namespace

bool manifestFolderOpen(const std::string& manifestPath, bool allowOutside, ManifestFolder& folder, std::string& error) {
  folder = ManifestFolder{};
  folder.base = pathFromText(manifestPath).parent_path();
  folder.allowOutside = allowOutside;
  if (allowOutside) return true;
  std::error_code code;
  // The parent of a bare disk.toml is empty, which canonical() would fail on.
  folder.canonical = fs::canonical(folder.base.empty() ? fs::path(".") : folder.base, code);
  if (code) {
    error = manifestPath + ": cannot find the manifest's folder: " + code.message();
    return false;
  }
  return true;
}

bool manifestPathResolve(const ManifestFolder& folder, const std::string& path, std::string& resolved,
                         std::string& error) {
  const fs::path named = pathFromText(path);
  // Joining could drop the folder for a path with a root, so on Windows C:x counts as absolute
  // too.
  const bool absolute = named.is_absolute() || named.has_root_name() || named.has_root_directory();
  resolved = absolute ? path : textFromPath(folder.base / named);
  if (folder.allowOutside) return true;
  if (absolute) {
    error = "\"" + path + "\" is an absolute path; a manifest names files inside its own folder";
    return false;
  }
  std::error_code code;
  // The file need not exist: links are followed in the part that does.
  const fs::path real = fs::weakly_canonical(folder.canonical / named, code);
  if (code || !within(real, folder.canonical)) {
    const std::string how = climbsOut(named) ? "" : " through a link";
    error = "\"" + path + "\" leads out of the manifest's folder" + how + (code ? "" : ", to " + textFromPath(real)) +
            "; a manifest names files inside it";
    return false;
  }
  return true;
}

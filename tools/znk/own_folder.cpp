#include "own_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

// True when the path is the folder or lies inside it, followed through links as the open would be.
bool inside(const fs::path& path, const fs::path& folder) {
  std::error_code code;
  const fs::path p = fs::weakly_canonical(path, code), f = fs::weakly_canonical(folder, code);
  auto pi = p.begin(), fi = f.begin();
  for (; fi != f.end() && !fi->empty(); ++fi, ++pi)
    if (pi == p.end() || *pi != *fi) return false;
  return true;
}

// Entries that the command does not write, named for a refusal: other names, other folders, links
// and special files (none followed). `readable` false when the folder, or its subfolder, cannot be
// listed.
void strangers(const fs::path& folder, const OwnFolder& kind, bool top, const std::string& prefix,
               std::vector<std::string>& found, bool& readable) {
  std::error_code code;
  // The listing below would follow a link where the folder should be.
  if (!fs::is_directory(fs::symlink_status(folder, code))) {
    readable = false;
    return;
  }
  fs::directory_iterator entries(folder, code);
  for (; !code && entries != fs::directory_iterator(); entries.increment(code)) {
    std::error_code unread;
    const fs::file_status status = entries->symlink_status(unread);
    const std::string name = textFromPath(entries->path().filename());
    if (top && kind.subfolder && name == kind.subfolder && fs::is_directory(status))
      strangers(entries->path(), kind, false, prefix + name + "/", found, readable);
    else if (fs::is_directory(status))
      found.push_back(prefix + name + "/");
    else if (fs::is_symlink(status))
      found.push_back(prefix + name + " (a link)");
    else if (!fs::is_regular_file(status))
      found.push_back(prefix + name + " (not a plain file)");
    else if (!(top ? kind.ours(name) : kind.oursInSubfolder(name)))
      found.push_back(prefix + name);
  }
  if (code) readable = false;
}

std::vector<std::string> strangers(const fs::path& folder, const OwnFolder& kind, bool& readable) {
  std::vector<std::string> found;
  readable = true;
  strangers(folder, kind, true, "", found, readable);
  std::sort(found.begin(), found.end());
  return found;
}

std::string inTheWay(const std::string& target, const OwnFolder& kind, const std::vector<std::string>& found) {
  std::string names;
  const std::size_t shown = std::min<std::size_t>(found.size(), 5);
  for (std::size_t i = 0; i < shown; ++i) names += (i ? ", " : "") + found[i];
  if (found.size() > shown) names += " and " + std::to_string(found.size() - shown) + " more";
  return target + ": holds " + names + ", which " + kind.refusal;
}

// The command's plain files of one folder, name by name and never followed.
void removeOurs(const fs::path& folder, bool (*ours)(const std::string&)) {
  std::error_code code, unread;
  std::vector<fs::path> doomed;
  for (fs::directory_iterator e(folder, code); !code && e != fs::directory_iterator(); e.increment(code))
    if (ours(textFromPath(e->path().filename())) && fs::is_regular_file(e->symlink_status(unread)))
      doomed.push_back(e->path());
  for (const fs::path& path : doomed) fs::remove(path, unread);
}

// What the command writes goes, then the folder if that leaves it empty (rmdir): whatever else came
// into it meanwhile stays, and so does the folder then.
bool removeOwnFolder(const fs::path& folder, const OwnFolder& kind) {
  std::error_code code;
  if (!fs::is_directory(fs::symlink_status(folder, code))) return false;  // a link put in its place
  if (kind.subfolder) {
    const fs::path sub = folder / kind.subfolder;
    if (fs::is_directory(fs::symlink_status(sub, code))) {
      removeOurs(sub, kind.oursInSubfolder);
      fs::remove(sub, code);
    }
  }
  removeOurs(folder, kind.ours);
  return fs::remove(folder, code);
}

}  // namespace

bool ownFolderReplace(const std::string& target, const OwnFolder& kind, bool force,
                      const std::vector<std::string>& inputs, const OwnFolderWriter& write, std::string& error) {
  std::error_code code;
  const fs::path targetPath = pathFromText(target).lexically_normal();
  const fs::path folder = targetPath.filename().empty() ? targetPath.parent_path() : targetPath;
  const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
  const fs::file_status status = fs::symlink_status(folder, code);
  const bool exists = fs::exists(status) || fs::is_symlink(status);
  if (fs::is_symlink(status)) {
    error = target + ": is a link; " + kind.called + " is never written through one";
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
  for (const std::string& input : inputs)
    if (inside(pathFromText(input), folder)) {
      error = target + ": holds " + input + ", which the " + kind.what + " is made from; choose another folder";
      return false;
    }
  bool readable = true;
  if (exists) {
    const std::vector<std::string> found = strangers(folder, kind, readable);
    if (!found.empty()) {
      error = inTheWay(target, kind, found);
      return false;
    }
    if (!readable) {
      error = target + ": cannot be listed, so it is not replaced";
      return false;
    }
  }

  std::string pattern = textFromPath(parent / pathFromText("." + textFromPath(folder.filename()) + ".partial-XXXXXX"));
  if (!folderCreateUnique(pattern)) {
    error = target + ": cannot make a folder beside it: " + std::strerror(errno);
    return false;
  }
  const fs::path temporary = pathFromText(pattern);
  const std::string shownTemporary = textFromPath(temporary), shownFolder = textFromPath(folder);
  bool ready = write(pattern, error);
  // Made private, as a temporary folder is; a disk or a site is read by everyone.
  const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(temporary, open, code);
  if (kind.subfolder) fs::permissions(temporary / kind.subfolder, open, code);
  if (ready && exists) {
    // One rename swaps the new folder in and the old one out, so no moment is without one.
    ready = fileExchange(pattern, shownFolder);
    if (ready) {
      const std::vector<std::string> found = strangers(temporary, kind, readable);
      if (!found.empty() || !readable) {
        const bool back = fileExchange(shownTemporary, shownFolder);
        error = back ? inTheWay(target, kind, found) + " (it changed while the " + kind.what +
                           " was made, and is left as it is)"
                     : target + ": changed while the " + kind.what + " was made; what was there is now " + shownTemporary;
        if (back) removeOwnFolder(temporary, kind);
        return false;
      }
      if (!removeOwnFolder(temporary, kind))
        std::fprintf(stderr, "znk: %s: the old %s's folder is left as %s: something came into it meanwhile\n",
                     target.c_str(), kind.what, shownTemporary.c_str());
      return true;
    }
  } else if (ready) {
    ready = fileRenameReplacing(pattern, shownFolder);
    if (ready) return true;
  }
  if (error.empty()) error = target + ": cannot put the new " + kind.what + " in place: " + std::strerror(errno);
  removeOwnFolder(temporary, kind);
  return false;
}

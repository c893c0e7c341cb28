// The settings file on POSIX systems (see settings_file.h), read and written through the file unit
// (file_system.h) that reads disks: the same non-blocking opening and whole-or-nothing writing.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_system.h"
#include "platform/settings_file.h"

namespace {

constexpr const char* folderName = "zunk";
constexpr const char* fileName = "zunk.conf";

// The folder that holds zunk/: an absolute XDG_CONFIG_HOME, else $HOME/.config (the base
// directory rules of XDG ignore a relative one).
bool configHome(char* path, std::size_t size) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::snprintf(path, size, "%s", xdg) < static_cast<int>(size);
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return false;
  return std::snprintf(path, size, "%s/.config", home) < static_cast<int>(size);
}

// Makes the folder and any missing parent, each private to the user (mode 0700), as XDG asks.
bool makeFolders(const char* path) {
  char partial[PATH_MAX];
  const std::size_t length = std::strlen(path);
  if (length >= sizeof partial) return false;
  for (std::size_t i = 1; i <= length; ++i) {
    if (path[i] != '/' && path[i] != '\0') continue;
    std::memcpy(partial, path, i);
    partial[i] = '\0';
    if (mkdir(partial, 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

const char* failure(const char** why, const char* text) {
  if (why) *why = text;
  return text;
}

}  // namespace

bool settingsFilePath(char* path, std::int32_t size) {
  char home[PATH_MAX];
  if (!configHome(home, sizeof home)) return false;
  return std::snprintf(path, static_cast<std::size_t>(size), "%s/%s/%s", home, folderName, fileName) < size;
}

bool settingsFileWrite(const char* text, std::int32_t length, const char** why) {
  if (why) *why = nullptr;
  char home[PATH_MAX], folder[PATH_MAX], path[PATH_MAX];
  if (!configHome(home, sizeof home)) return failure(why, "neither XDG_CONFIG_HOME nor HOME names a folder"), false;
  if (std::snprintf(folder, sizeof folder, "%s/%s", home, folderName) >= static_cast<int>(sizeof folder) ||
      std::snprintf(path, sizeof path, "%s/%s", folder, fileName) >= static_cast<int>(sizeof path))
    return failure(why, "the path is too long"), false;
  if (!makeFolders(folder)) return failure(why, std::strerror(errno)), false;
  // A new file beside the old one, renamed over it: a link in its place is replaced, not followed.
  PendingFile file;
  if (!pendingFileBegin(path, file, why)) return false;
  pendingFileWrite(file, text, length);
  return pendingFileCommit(file, true, why);
}

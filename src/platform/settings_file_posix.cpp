// Where the settings file lives on POSIX systems (see settings_file_calls.h): the base directory
// rules of XDG.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/settings_file_calls.h"

const char* const settingsSystemNoHome = "neither XDG_CONFIG_HOME nor HOME names a folder";
const char settingsSystemSeparator = '/';

// An absolute XDG_CONFIG_HOME, else $HOME/.config (XDG ignores a relative one).
bool settingsSystemConfigHome(char* path, std::size_t size) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::snprintf(path, size, "%s", xdg) < static_cast<int>(size);
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return false;
  return std::snprintf(path, size, "%s/.config", home) < static_cast<int>(size);
}

int settingsSystemLinkTarget(const char* path, char* target, std::size_t size) {
  struct stat status;
  if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode)) {
    char resolved[PATH_MAX];
    if (!realpath(path, resolved)) return errno;
    return std::snprintf(target, size, "%s", resolved) < static_cast<int>(size) ? 0 : ENAMETOOLONG;
  }
  return std::snprintf(target, size, "%s", path) < static_cast<int>(size) ? 0 : ENAMETOOLONG;
}

bool settingsSystemIsPlain(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// Makes the folder and any missing parent, each private to the user (mode 0700), as XDG asks.
int settingsSystemMakeFolder(const char* path) {
  char partial[PATH_MAX];
  const std::size_t length = std::strlen(path);
  if (length >= sizeof partial) return ENAMETOOLONG;
  for (std::size_t i = 1; i <= length; ++i) {
    if (path[i] != '/' && path[i] != '\0') continue;
    std::memcpy(partial, path, i);
    partial[i] = '\0';
    if (mkdir(partial, 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat status;
  if (stat(path, &status) != 0) return errno;
  return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

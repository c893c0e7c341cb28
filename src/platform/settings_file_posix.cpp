// The settings file on POSIX systems (see settings_file.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/settings_file.h"

namespace {

constexpr const char* folderName = "zunk";
constexpr const char* fileName = "zunk.conf";

// The folder that holds zunk/: an absolute XDG_CONFIG_HOME, else $HOME/.config (the base
// directory specification ignores a relative one).
bool configHome(char* path, std::size_t size) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::snprintf(path, size, "%s", xdg) < static_cast<int>(size);
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return false;
  return std::snprintf(path, size, "%s/.config", home) < static_cast<int>(size);
}

// Makes the folder and any missing parent, each private to the user as the specification asks.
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

std::int32_t settingsFileRead(char* text, const char** why) {
  if (why) *why = nullptr;
  text[0] = '\0';
  char path[PATH_MAX];
  if (!settingsFilePath(path, sizeof path)) return 0;
  // Non-blocking, so that a FIFO put in its place cannot hold up the start.
  const int file = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return 0;
    failure(why, std::strerror(errno));
    return -1;
  }
  struct stat status;
  std::int32_t length = -1;
  if (fstat(file, &status) != 0) {
    failure(why, std::strerror(errno));
  } else if (!S_ISREG(status.st_mode)) {
    failure(why, "not a regular file");
  } else if (status.st_size > settingsFileLimit) {
    failure(why, "larger than a settings file can be");
  } else {
    // The size is only what it was a moment ago: the read stops at the limit, whatever comes.
    length = 0;
    while (length < settingsFileLimit) {
      const ssize_t got = read(file, text + length, static_cast<std::size_t>(settingsFileLimit - length));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        failure(why, std::strerror(errno));
        length = -1;
        break;
      }
      if (got == 0) break;
      length += static_cast<std::int32_t>(got);
    }
    char extra;
    if (length == settingsFileLimit && read(file, &extra, 1) == 1) {
      failure(why, "larger than a settings file can be");
      length = -1;
    }
  }
  close(file);
  if (length < 0) {
    text[0] = '\0';
    return -1;
  }
  text[length] = '\0';
  return length;
}

bool settingsFileWrite(const char* text, std::int32_t length, const char** why) {
  if (why) *why = nullptr;
  char home[PATH_MAX], folder[PATH_MAX], path[PATH_MAX], temporary[PATH_MAX];
  if (!configHome(home, sizeof home)) return failure(why, "neither XDG_CONFIG_HOME nor HOME names a folder"), false;
  if (std::snprintf(folder, sizeof folder, "%s/%s", home, folderName) >= static_cast<int>(sizeof folder) ||
      std::snprintf(path, sizeof path, "%s/%s", folder, fileName) >= static_cast<int>(sizeof path) ||
      std::snprintf(temporary, sizeof temporary, "%s/.%s.XXXXXX", folder, fileName) >= static_cast<int>(sizeof temporary))
    return failure(why, "the path is too long"), false;
  if (!makeFolders(folder)) return failure(why, std::strerror(errno)), false;

  // mkstemp makes a new file of its own (O_EXCL), mode 0600: nothing there before is written to.
  const int file = mkstemp(temporary);
  if (file < 0) return failure(why, std::strerror(errno)), false;
  int error = 0;
  for (std::int32_t done = 0; done < length && error == 0;) {
    const ssize_t put = write(file, text + done, static_cast<std::size_t>(length - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) error = put < 0 ? errno : ENOSPC;
    else done += static_cast<std::int32_t>(put);
  }
  if (error == 0 && fsync(file) != 0) error = errno;
  if (close(file) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary, path) != 0) error = errno;
  if (error != 0) {
    unlink(temporary);
    return failure(why, std::strerror(error)), false;
  }
  return true;
}

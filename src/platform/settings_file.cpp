// The settings file, the same on every system: only where its folder is and how that is made differ,
// in settings_file_calls.h's files (settings_file_posix.cpp, settings_file_windows.cpp). It is read
// and written through the file unit (file_system.h) that reads disks: the same non-blocking opening
// and whole-or-nothing writing.
#include "platform/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "platform/settings_file_calls.h"

namespace {

constexpr int pathSize = 4096;
constexpr const char* folderName = "zunk";
constexpr const char* fileName = "zunk.conf";

const char* failure(const char** why, const char* text) {
  if (why) *why = text;
  return text;
}

// The folder zunk/ and the file in it; false when there is no home or the path is too long.
bool settingsPaths(char* folder, char* path, const char** why) {
  char home[pathSize];
  if (!settingsSystemConfigHome(home, sizeof home)) return failure(why, settingsSystemNoHome), false;
  const char separator = settingsSystemSeparator;
  if (std::snprintf(folder, pathSize, "%s%c%s", home, separator, folderName) >= pathSize ||
      std::snprintf(path, pathSize, "%s%c%s", folder, separator, fileName) >= pathSize)
    return failure(why, "the path is too long"), false;
  return true;
}

}  // namespace

bool settingsFilePath(char* path, std::int32_t size) {
  char folder[pathSize], full[pathSize];
  if (!settingsPaths(folder, full, nullptr)) return false;
  return std::snprintf(path, static_cast<std::size_t>(size), "%s", full) < size;
}

bool settingsFileIsPlain() {
  char folder[pathSize], path[pathSize];
  return settingsPaths(folder, path, nullptr) && settingsSystemIsPlain(path);
}

bool settingsFileWrite(const char* text, std::int32_t length, const char** why) {
  if (why) *why = nullptr;
  char folder[pathSize], path[pathSize], target[pathSize];
  if (!settingsPaths(folder, path, why)) return false;
  if (const int error = settingsSystemMakeFolder(folder)) {
    static char reason[pathSize + 64];
    if (error == ENOTDIR)
      std::snprintf(reason, sizeof reason, "a file, not a folder, is where the folder %s should be", folder);
    else
      std::snprintf(reason, sizeof reason, "%s", std::strerror(error));
    return failure(why, reason), false;
  }
  // A link in its place is the user's (a dotfiles checkout): its target is what is replaced.
  if (const int error = settingsSystemLinkTarget(path, target, sizeof target))
    return failure(why, error == ENOENT ? "a link to nothing that exists; it is left as it is" : std::strerror(error)),
           false;
  // A new file beside the old one, renamed over it.
  PendingFile file;
  if (!pendingFileBegin(target, file, why)) return false;
  pendingFileWrite(file, text, length);
  return pendingFileCommit(file, true, why);
}

std::int32_t settingsFileRead(char* text, const char** why) {
  if (why) *why = nullptr;
  text[0] = '\0';
  char path[pathSize];
  if (!settingsFilePath(path, sizeof path)) return 0;
  FileIdentity identity;
  if (!fileIdentity(path, identity)) return 0;  // no file yet: the defaults, and nothing to say
  // Opened without waiting: a FIFO in its place is refused, not waited on.
  InputFile file;
  if (!inputFileOpen(path, file, why)) return -1;
  std::int64_t length = -1;
  if (file.size > settingsFileLimit) {
    failure(why, "larger than a settings file can be");
  } else {
    // The size is only what it was a moment ago: the read stops one byte past the limit, whatever comes.
    errno = 0;
    length = inputFileRead(file, 0, text, settingsFileLimit + 1);
    if (length < 0) failure(why, std::strerror(errno != 0 ? errno : EIO));
    if (length > settingsFileLimit) {
      failure(why, "larger than a settings file can be");
      length = -1;
    }
  }
  inputFileClose(file);
  if (length < 0) {
    text[0] = '\0';
    return -1;
  }
  text[length] = '\0';
  return static_cast<std::int32_t>(length);
}

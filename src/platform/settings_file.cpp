// Reading the settings file, the same on every system: only where it lives (settingsFilePath) and how
// its folder is made differ, in settings_file_posix.cpp and settings_file_windows.cpp.
#include "platform/settings_file.h"

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace {

constexpr int pathSize = 4096;

const char* failure(const char** why, const char* text) {
  if (why) *why = text;
  return text;
}

}  // namespace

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

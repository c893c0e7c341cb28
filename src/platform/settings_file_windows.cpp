// The settings file on Windows (see settings_file.h): %APPDATA%\zunk\zunk.conf, the user's roaming
// application data, read and written through the file unit (file_system.h) as on POSIX.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_system.h"
#include "platform/settings_file.h"
#include "platform/windows_error.h"

namespace {

constexpr const char* folderName = "zunk";
constexpr const char* fileName = "zunk.conf";

// The folder that holds zunk\: an absolute %APPDATA% (a drive or a share), as Windows sets it.
bool configHome(char* path, std::size_t size) {
  const char* appData = std::getenv("APPDATA");
  if (!appData || !((appData[0] && appData[1] == ':') || (appData[0] == '\\' && appData[1] == '\\'))) return false;
  return std::snprintf(path, size, "%s", appData) < static_cast<int>(size);
}

const char* failure(const char** why, const char* text) {
  if (why) *why = text;
  return text;
}

}  // namespace

bool settingsFilePath(char* path, std::int32_t size) {
  char home[MAX_PATH];
  if (!configHome(home, sizeof home)) return false;
  return std::snprintf(path, static_cast<std::size_t>(size), "%s\\%s\\%s", home, folderName, fileName) < size;
}

bool settingsFileWrite(const char* text, std::int32_t length, const char** why) {
  if (why) *why = nullptr;
  char home[MAX_PATH], folder[MAX_PATH], path[MAX_PATH];
  if (!configHome(home, sizeof home)) return failure(why, "APPDATA names no folder"), false;
  if (std::snprintf(folder, sizeof folder, "%s\\%s", home, folderName) >= static_cast<int>(sizeof folder) ||
      std::snprintf(path, sizeof path, "%s\\%s", folder, fileName) >= static_cast<int>(sizeof path))
    return failure(why, "the path is too long"), false;
  // %APPDATA% itself always exists; zunk\ in it is made on the first write.
  if (!CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return failure(why, std::strerror(windowsErrorNumber())), false;
  PendingFile file;
  if (!pendingFileBegin(path, file, why)) return false;
  pendingFileWrite(file, text, length);
  return pendingFileCommit(file, true, why);
}

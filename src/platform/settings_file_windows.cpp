// Where the settings file lives on Windows (see settings_file_calls.h): %APPDATA%\zunk\zunk.conf,
// the user's roaming application data.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/settings_file_calls.h"
#include "platform/windows_error.h"

const char* const settingsSystemNoHome = "APPDATA names no folder";
const char settingsSystemSeparator = '\\';

// An absolute %APPDATA% (a drive or a share), as Windows sets it.
bool settingsSystemConfigHome(char* path, std::size_t size) {
  const char* appData = std::getenv("APPDATA");
  if (!appData || !((appData[0] && appData[1] == ':') || (appData[0] == '\\' && appData[1] == '\\'))) return false;
  return std::snprintf(path, size, "%s", appData) < static_cast<int>(size);
}

// Links under %APPDATA% are rare and need rights to make: the path is written as it is.
int settingsSystemLinkTarget(const char* path, char* target, std::size_t size) {
  return std::snprintf(target, size, "%s", path) < static_cast<int>(size) ? 0 : ENAMETOOLONG;
}

bool settingsSystemIsPlain(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

// %APPDATA% itself always exists; zunk\ in it is made on the first write.
int settingsSystemMakeFolder(const char* folder) {
  if (CreateDirectoryA(folder, nullptr)) return 0;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return windowsErrorNumber();
  const DWORD attributes = GetFileAttributesA(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES) return windowsErrorNumber();
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? 0 : ENOTDIR;
}

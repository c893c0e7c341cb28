// File system calls on Windows. Paths are the program's narrow strings in the system's code page, as
// fopen takes them.
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"
#include "platform/windows_error.h"

namespace {

void setErrnoFromLastError() { errno = windowsErrorNumber(); }

}  // namespace

bool fileRenameReplacing(const std::string& from, const std::string& to) {
  // Write-through: the rename is on disk when the call returns, as a journalled POSIX rename is.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  setErrnoFromLastError();
  return false;
}

std::size_t fileNameStart(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\:");
  return separator == std::string::npos ? 0 : separator + 1;
}

std::string temporaryFolderMake(const std::string& prefix) {
  char base[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof base, base);
  if (length == 0 || length > MAX_PATH) {
    setErrnoFromLastError();
    return std::string();
  }
  // A name nobody else holds: the process, the tick and a counter, retried while it exists already.
  // Windows gives a new folder its parent's permissions, and the user's temporary folder is private.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "-%lx-%lx-%x", static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>(GetTickCount()), counter++);
    const std::string folder = std::string(base) + prefix + suffix;
    if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  setErrnoFromLastError();
  return std::string();
}

// File system calls on Windows. Paths are the program's narrow strings in the system's code page, as
// fopen takes them.
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"

namespace {

// The C library's errno for a failed Windows call, so callers report it as on POSIX.
void setErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: errno = EACCES; break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: errno = EEXIST; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_NOT_SAME_DEVICE: errno = EXDEV; break;
    default: errno = EIO; break;
  }
}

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

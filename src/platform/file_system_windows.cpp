// File system calls on Windows. Paths are the program's narrow strings in the system's code page, as
// fopen takes them.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"
#include "platform/windows_error.h"

namespace {

void setErrnoFromLastError() { errno = windowsErrorNumber(); }

// Fills a pattern's trailing "XXXXXX" with letters and digits no other name is likely to have: the
// process, the tick and a counter. Returns false when the pattern has no such end.
bool fillPattern(std::string& pattern) {
  static unsigned counter = 0;
  if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) return false;
  unsigned long value = GetCurrentProcessId() * 2654435761ul + GetTickCount() * 40503ul + counter++ * 977ul;
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i) {
    pattern[i] = digits[value % 36];
    value /= 36;
  }
  return true;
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

std::FILE* fileCreateUnique(std::string& pattern) {
  const std::string original = pattern;
  for (int attempt = 0; attempt < 100; ++attempt) {
    pattern = original;
    if (!fillPattern(pattern)) {
      errno = EINVAL;
      return nullptr;
    }
    // CREATE_NEW: never a file that is there already.
    const HANDLE handle = CreateFileA(pattern.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      setErrnoFromLastError();
      return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    std::FILE* file = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
    if (!file) {
      if (descriptor >= 0) _close(descriptor);
      else CloseHandle(handle);
      DeleteFileA(pattern.c_str());
      errno = EIO;
    }
    return file;
  }
  errno = EEXIST;
  return nullptr;
}

bool folderCreateUnique(std::string& pattern) {
  const std::string original = pattern;
  for (int attempt = 0; attempt < 100; ++attempt) {
    pattern = original;
    if (!fillPattern(pattern)) {
      errno = EINVAL;
      return false;
    }
    if (CreateDirectoryA(pattern.c_str(), nullptr)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  setErrnoFromLastError();
  return false;
}

bool fileFlushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  if (FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) return true;
  setErrnoFromLastError();
  return false;
}

bool fileExchange(const std::string& first, const std::string& second) {
  // Windows has no exchange: the second goes aside, the first takes its name, the second the first's.
  std::string aside = second + ".aside-XXXXXX";
  if (!fillPattern(aside)) return false;
  if (!MoveFileExA(second.c_str(), aside.c_str(), 0)) {
    setErrnoFromLastError();
    return false;
  }
  if (!MoveFileExA(first.c_str(), second.c_str(), 0)) {
    setErrnoFromLastError();
    MoveFileExA(aside.c_str(), second.c_str(), 0);
    return false;
  }
  if (!MoveFileExA(aside.c_str(), first.c_str(), 0)) {
    setErrnoFromLastError();
    return false;
  }
  return true;
}

const char* const fileNullDevice = "NUL";

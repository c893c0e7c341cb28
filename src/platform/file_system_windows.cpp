// File system calls on Windows. Paths are the program's narrow strings in the system's code page, as
// fopen takes them. Inputs must be plain files on a disk: a folder or a device name (CON, NUL,
// COM1...) is refused before it is opened, and anything that is not a disk file once open. Pending
// outputs (file_system.cpp) are made with CREATE_NEW beside their final name.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "platform/file_system_calls.h"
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


// Windows' reserved device names, with any extension: opening one opens the device.
bool isDeviceName(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c)
    if (*c == '/' || *c == '\\' || *c == ':') name = c + 1;
  char base[5] = {};
  std::size_t length = 0;
  while (name[length] && name[length] != '.' && length < 5) {
    base[length < 4 ? length : 3] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[length])));
    ++length;
  }
  if (length == 3) return !std::strncmp(base, "CON", 3) || !std::strncmp(base, "PRN", 3) ||
                          !std::strncmp(base, "AUX", 3) || !std::strncmp(base, "NUL", 3);
  return length == 4 && (!std::strncmp(base, "COM", 3) || !std::strncmp(base, "LPT", 3)) && base[3] >= '1' &&
         base[3] <= '9';
}

const char* lastErrorText() { return std::strerror(windowsErrorNumber()); }

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

bool inputFileOpen(const char* name, InputFile& file, const char** why) {
  file = InputFile{};
  const char* reason = nullptr;
  const DWORD attributes = isDeviceName(name) ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(name);
  if (isDeviceName(name)) {
    reason = "a device, not a file";
  } else if (attributes == INVALID_FILE_ATTRIBUTES) {
    reason = lastErrorText();
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    reason = "a folder, not a file";
  } else {
    const HANDLE handle = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size;
    if (handle == INVALID_HANDLE_VALUE) {
      reason = lastErrorText();
    } else if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
      reason = "not a regular file";
      CloseHandle(handle);
    } else {
      file.handle = reinterpret_cast<std::intptr_t>(handle);
      file.size = size.QuadPart;
    }
  }
  if (why) *why = reason;
  return reason == nullptr;
}

std::int64_t inputFileRead(InputFile& file, std::int64_t position, void* out, std::int64_t count) {
  if (file.handle == -1 || position < 0 || count < 0) return -1;
  auto* bytes = static_cast<std::uint8_t*>(out);
  std::int64_t done = 0;
  while (done < count) {
    // An offset in the request, so that reads keep no position of their own.
    OVERLAPPED at = {};
    const std::uint64_t from = static_cast<std::uint64_t>(position + done);
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    const DWORD wanted = count - done > 0x40000000 ? 0x40000000u : static_cast<DWORD>(count - done);
    DWORD got = 0;
    if (!ReadFile(handleOf(file.handle), bytes + done, wanted, &got, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return done > 0 ? done : -1;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

void inputFileClose(InputFile& file) {
  if (file.handle != -1) CloseHandle(handleOf(file.handle));
  file = InputFile{};
}

bool fileIdentity(const char* name, FileIdentity& identity) {
  const HANDLE handle = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (!known) return false;
  identity.device = info.dwVolumeSerialNumber;
  identity.inode = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  return true;
}

std::intptr_t fileSystemCreateNew(char* name, int& error) {
  const std::size_t length = std::strlen(name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string pattern(name, length);
    fillPattern(pattern);
    const HANDLE handle = CreateFileA(pattern.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
    if (handle == INVALID_HANDLE_VALUE) break;
    std::memcpy(name, pattern.c_str(), length + 1);
    return reinterpret_cast<std::intptr_t>(handle);
  }
  error = windowsErrorNumber();
  return -1;
}

int fileSystemWrite(std::intptr_t handle, const void* bytes, std::int64_t count, std::int64_t& put) {
  const DWORD block = count > 0x40000000 ? 0x40000000u : static_cast<DWORD>(count);
  DWORD written = 0;
  const BOOL done = WriteFile(handleOf(handle), bytes, block, &written, nullptr);
  put = written;
  return done ? 0 : windowsErrorNumber();
}

int fileSystemFlush(std::intptr_t handle) { return FlushFileBuffers(handleOf(handle)) ? 0 : windowsErrorNumber(); }

int fileSystemClose(std::intptr_t handle) { return CloseHandle(handleOf(handle)) ? 0 : windowsErrorNumber(); }

void fileSystemDelete(const char* name) { DeleteFileA(name); }

bool fileRenameReplacing(const std::string& from, const std::string& to) {
  // Write-through: the rename is on disk when the call returns, as a journalled POSIX rename is.
  // The target can be held for a moment by another program that opens or replaces it (a virus
  // scanner, a second znk): Windows then refuses the move, so it is tried again for a little while.
  for (DWORD pause = 1;; pause *= 2) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || pause > 256) break;
    Sleep(pause);
  }
  setErrnoFromLastError();
  return false;
}

bool fileRenameIfFree(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken, in the same step.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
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

std::string programFolder() {
  char path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return "";
  const std::string file(path, length);
  const std::size_t start = fileNameStart(file);
  return start == 0 ? "" : file.substr(0, start - 1);
}

const char* const fileNullDevice = "NUL";

// The module copy's calls on Windows (see module_file_calls.h). Windows knows a file by its volume
// and file index, as POSIX by device and inode. temp.mod is made with CREATE_NEW, which never opens
// anything already there (a file, a folder, a link); the player's handle lets others read and delete
// but not write, which keeps a second player out as the POSIX lock does. Every later look and delete
// goes by the full path taken when temp.mod was made, and a delete goes through a handle whose file
// index was checked first, so a changed working folder or a file swapped in meanwhile is never deleted.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/module_file_calls.h"
#include "platform/windows_error.h"

namespace {

constexpr const char* temporaryModule = "temp.mod";

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool handleStatus(HANDLE file, ModuleNameStatus& named) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  named.kind = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? ModuleNameKind::Link
               : info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY   ? ModuleNameKind::Folder
                                                                    : ModuleNameKind::Plain;
  named.links = info.nNumberOfLinks;
  named.identity = {info.dwVolumeSerialNumber, static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
  return true;
}

// Opens a name without following a link; folders open too. `access` 0 asks for its status alone.
HANDLE openName(const char* name, DWORD access) {
  return CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool nameStatus(const char* name, ModuleNameStatus& named) {
  const HANDLE file = openName(name, 0);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = handleStatus(file, named);
  CloseHandle(file);
  return known;
}

// Records a file just made with CREATE_NEW under `path`.
void noteMade(ModuleCopyFile& made, HANDLE file, const char* path) {
  ModuleNameStatus status;
  handleStatus(file, status);
  made.handle = reinterpret_cast<std::intptr_t>(file);
  made.identity = status.identity;
  std::snprintf(made.path, sizeof made.path, "%s", path);
}

}  // namespace

int moduleSystemMakeTempMod(ModuleCopyFile& made) {
  char path[MAX_PATH];
  const DWORD length = GetFullPathNameA(temporaryModule, sizeof path, path, nullptr);
  if (length == 0 || length >= sizeof path) return ENAMETOOLONG;
  if (!moduleSystemWorkingFolder(made.folderIdentity)) return windowsErrorNumber();
  const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder or a link of that name can fail with "access denied": it is still in the way.
    ModuleNameStatus named;
    return nameStatus(path, named) ? EEXIST : windowsErrorNumber(error);
  }
  noteMade(made, file, path);
  return 0;
}

// In the user's temporary folder, under a new name (CREATE_NEW, retried while the name is taken).
int moduleSystemMakePrivate(ModuleCopyFile& made) {
  static unsigned serial = 0;
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return ENOENT;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char path[MAX_PATH];
    const int n = std::snprintf(path, sizeof path, "%szunk-module-%lx-%x.tmp", folder,
                                static_cast<unsigned long>(GetCurrentProcessId()), serial++);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof path) return ENAMETOOLONG;
    const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return windowsErrorNumber();
    }
    noteMade(made, file, path);
    // GetTempPath ends with its separator: the folder is what comes before it.
    made.folderLength = length > 1 ? length - 1 : length;
    return 0;
  }
  return EEXIST;
}

bool moduleSystemLookUp(const ModuleCopyFile& made, ModuleNameStatus& named) { return nameStatus(made.path, named); }

bool moduleSystemLookUpTempMod(ModuleNameStatus& named) { return nameStatus(temporaryModule, named); }

// Another player holds its own temp.mod open for writing and shares no writing; asking to write
// (without writing anything) tells the two apart.
bool moduleSystemTempModHeldByAnother() {
  const HANDLE file = openName(temporaryModule, GENERIC_WRITE);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool moduleSystemWorkingFolder(ModuleFileIdentity& folder) {
  ModuleNameStatus named;
  if (!nameStatus(".", named)) return false;
  folder = named.identity;
  return true;
}

int moduleSystemEmpty(ModuleCopyFile& made) {
  const HANDLE file = handleOf(made.handle);
  return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(file) ? 0 : windowsErrorNumber();
}

int moduleSystemWrite(ModuleCopyFile& made, const void* bytes, std::size_t count, std::size_t& written) {
  const DWORD block = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
  DWORD put = 0;
  const BOOL done = WriteFile(handleOf(made.handle), bytes, block, &put, nullptr);
  written = put;
  return done ? 0 : windowsErrorNumber();
}

std::int64_t moduleSystemReadBack(ModuleCopyFile& made, std::int64_t position, void* out, std::size_t count) {
  // Read back only when the song moves to a private copy, temp.mod then given up: its position may move.
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(position) >> 32);
  const DWORD wanted = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
  DWORD got = 0;
  if (!ReadFile(handleOf(made.handle), out, wanted, &got, &at)) return -1;
  return got;
}

void moduleSystemDelete(const ModuleCopyFile& made) {
  const HANDLE file = openName(made.path, DELETE);
  if (file == INVALID_HANDLE_VALUE) return;
  ModuleNameStatus named;
  FILE_DISPOSITION_INFO disposition = {TRUE};
  if (handleStatus(file, named) && moduleFileMayDelete(made, named))
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
  CloseHandle(file);
}

int moduleSystemClose(ModuleCopyFile& made) {
  int error = 0;
  if (made.handle != -1 && !CloseHandle(handleOf(made.handle))) error = windowsErrorNumber();
  made.handle = -1;
  return error;
}

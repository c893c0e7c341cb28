// The module copy on Windows (see module_file.h). Windows knows a file by its volume and file index,
// as POSIX by device and inode. temp.mod is made with CREATE_NEW, which never opens anything already
// there (a file, a folder, a link); the player's handle lets others read and delete but not write,
// which keeps a second player out as the POSIX lock does. Every later check and delete goes by the
// full path taken when temp.mod was made, and a delete goes through a handle whose file index was
// checked first, so a changed working folder or a file swapped in meanwhile is never deleted.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/module_file.h"
#include "platform/windows_error.h"

namespace {

constexpr const char* temporaryModule = "temp.mod";

struct FileIdentity {
  DWORD volume = 0, indexHigh = 0, indexLow = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What a name leads to, the name itself when it is a link (a reparse point).
struct NameStatus {
  DWORD attributes = 0;
  DWORD links = 0;
  FileIdentity identity;
};

bool handleStatus(HANDLE file, NameStatus& status) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  status = {info.dwFileAttributes, info.nNumberOfLinks, {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow}};
  return true;
}

// Opens a name without following a link; folders open too. `access` 0 asks for its status alone.
HANDLE openName(const char* name, DWORD access) {
  return CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool nameStatus(const char* name, NameStatus& status) {
  const HANDLE file = openName(name, 0);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = handleStatus(file, status);
  CloseHandle(file);
  return known;
}

bool isPlainFile(const NameStatus& status) {
  return (status.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// Deletes the file at `path` only if it is still the file known by `identity`.
void deleteIfSame(const char* path, const FileIdentity& identity) {
  const HANDLE file = openName(path, DELETE);
  if (file == INVALID_HANDLE_VALUE) return;
  NameStatus status;
  FILE_DISPOSITION_INFO disposition = {TRUE};
  if (handleStatus(file, status) && status.identity == identity && isPlainFile(status))
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
  CloseHandle(file);
}

// temp.mod as the player made it: open for writing, in the folder known by `folder`.
struct OwnedTempMod {
  HANDLE file = INVALID_HANDLE_VALUE;
  FileIdentity identity;
  FileIdentity folder;
  char path[MAX_PATH] = {};
};

// A private copy: its path, and which file it is, so that only that file is ever removed.
struct PrivateCopy {
  char path[MAX_PATH] = {};
  HANDLE file = INVALID_HANDLE_VALUE;  // open while the song is copied
  bool made = false;
  FileIdentity identity;
};

enum class Copy { None, TempMod, Private };

OwnedTempMod tempMod;
PrivateCopy privateCopy;
Copy current = Copy::None;
bool fallbackSaid = false;
bool exitHookSet = false;
unsigned privateSerial = 0;

// Run by exit() too, so that a player ended by a library leaves no copy behind.
void removeAtExit() { moduleFileRemove(); }

void setExitHook() {
  if (exitHookSet) return;
  exitHookSet = std::atexit(removeAtExit) == 0;
}

// temp.mod is still the player's to write and to load by name: the name leads to the file it made,
// nothing else links to that file, and the working folder is the one it was made in.
bool tempModIntact() {
  if (tempMod.file == INVALID_HANDLE_VALUE) return false;
  NameStatus named, here;
  return nameStatus(tempMod.path, named) && isPlainFile(named) && named.identity == tempMod.identity &&
         named.links == 1 && nameStatus(".", here) && here.identity == tempMod.folder;
}

// Deletes temp.mod only while the name still leads to the file the player made, then closes it.
void letGoOfTempMod() {
  if (tempMod.file == INVALID_HANDLE_VALUE) return;
  deleteIfSame(tempMod.path, tempMod.identity);
  CloseHandle(tempMod.file);
  tempMod = OwnedTempMod{};
}

// Creates temp.mod in the working folder, never over anything already there. Returns 0 or the
// error number (EEXIST whenever something has the name).
int makeTempMod() {
  char path[MAX_PATH];
  const DWORD length = GetFullPathNameA(temporaryModule, sizeof path, path, nullptr);
  if (length == 0 || length >= sizeof path) return ENAMETOOLONG;
  NameStatus folder;
  if (!nameStatus(".", folder)) return windowsErrorNumber();
  const HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder or a link of that name can fail with "access denied": it is still in the way.
    NameStatus named;
    return nameStatus(path, named) ? EEXIST : windowsErrorNumber(error);
  }
  NameStatus made;
  handleStatus(file, made);
  tempMod.file = file;
  tempMod.identity = made.identity;
  tempMod.folder = folder.identity;
  std::memcpy(tempMod.path, path, length + 1);
  setExitHook();
  return 0;
}

void removePrivateCopy() {
  if (privateCopy.file != INVALID_HANDLE_VALUE) CloseHandle(privateCopy.file);
  privateCopy.file = INVALID_HANDLE_VALUE;
  if (privateCopy.made) deleteIfSame(privateCopy.path, privateCopy.identity);
  privateCopy.made = false;
}

// Makes a private copy in the user's temporary folder, under a new name (CREATE_NEW, retried while
// the name is taken). Returns 0 or the error number.
int makePrivateCopy() {
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return ENOENT;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int n = std::snprintf(privateCopy.path, sizeof privateCopy.path, "%szunk-module-%lx-%x.tmp", folder,
                                static_cast<unsigned long>(GetCurrentProcessId()), privateSerial++);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof privateCopy.path) return ENAMETOOLONG;
    const HANDLE file = CreateFileA(privateCopy.path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return windowsErrorNumber();
    }
    NameStatus made;
    handleStatus(file, made);
    privateCopy.file = file;
    privateCopy.made = true;
    privateCopy.identity = made.identity;
    setExitHook();
    return 0;
  }
  return EEXIST;
}

// What is in the way of temp.mod, for the one line that says why modules play from a private copy.
const char* whatIsInTheWay() {
  NameStatus named;
  if (!nameStatus(temporaryModule, named)) return "something that has gone again has that name";
  if (named.attributes & FILE_ATTRIBUTE_REPARSE_POINT) return "a symbolic link has that name";
  if (named.attributes & FILE_ATTRIBUTE_DIRECTORY) return "a folder has that name";
  if (named.links > 1) return "a file with other links has that name";
  // Another player holds its own temp.mod open for writing and shares no writing; asking to write
  // (without writing anything) tells the two apart.
  const HANDLE file = openName(temporaryModule, GENERIC_WRITE);
  if (file == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_SHARING_VIOLATION) return "another player running in this folder has it";
  } else {
    CloseHandle(file);
  }
  return "a file this player did not make has that name";
}

void sayFallback(int why) {
  if (fallbackSaid) return;
  fallbackSaid = true;
  char reason[160];
  if (why == EEXIST)
    std::snprintf(reason, sizeof reason, "%s, and it is left as it is", whatIsInTheWay());
  else
    std::snprintf(reason, sizeof reason, "cannot be made here (%s)", std::strerror(why));
  // The private copy's folder: its path up to the last separator.
  const char* separator = std::strrchr(privateCopy.path, '\\');
  std::fprintf(stderr, "zunk: temp.mod: %s; modules play from private copies in %.*s\n", reason,
               static_cast<int>(separator ? separator - privateCopy.path : 0), privateCopy.path);
}

void abandonCopy() {
  if (current == Copy::TempMod) letGoOfTempMod();
  if (current == Copy::Private) removePrivateCopy();
  current = Copy::None;
}

}  // namespace

int moduleFileBegin() {
  removePrivateCopy();
  current = Copy::None;
  if (tempMod.file != INVALID_HANDLE_VALUE && !tempModIntact()) letGoOfTempMod();
  int why = 0;
  if (tempMod.file == INVALID_HANDLE_VALUE) why = makeTempMod();
  if (tempMod.file != INVALID_HANDLE_VALUE) {
    if (SetFilePointer(tempMod.file, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(tempMod.file)) {
      current = Copy::TempMod;
      return 0;
    }
    why = windowsErrorNumber();
    letGoOfTempMod();
  }
  if (const int error = makePrivateCopy()) return error;
  sayFallback(why);
  current = Copy::Private;
  return 0;
}

int moduleFileWrite(const void* bytes, std::size_t count) {
  const HANDLE file = current == Copy::TempMod   ? tempMod.file
                      : current == Copy::Private ? privateCopy.file
                                                 : INVALID_HANDLE_VALUE;
  if (file == INVALID_HANDLE_VALUE) return EBADF;
  const auto* next = static_cast<const unsigned char*>(bytes);
  while (count > 0) {
    const DWORD block = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(file, next, block, &written, nullptr) || written == 0) {
      const int error = written == 0 && GetLastError() == ERROR_SUCCESS ? EIO : windowsErrorNumber();
      abandonCopy();
      return error;
    }
    next += written;
    count -= written;
  }
  return 0;
}

int moduleFileFinish() {
  if (current == Copy::TempMod) {
    if (tempModIntact()) return 0;
    // Someone replaced or linked temp.mod while the song was copied: its name no longer leads to
    // the player's file alone.
    abandonCopy();
    return EIO;
  }
  if (current != Copy::Private) return EBADF;
  const BOOL closed = CloseHandle(privateCopy.file);
  privateCopy.file = INVALID_HANDLE_VALUE;
  if (closed) return 0;
  const int error = windowsErrorNumber();
  abandonCopy();
  return error;
}

const char* moduleFileName() { return current == Copy::TempMod ? temporaryModule : privateCopy.path; }

void moduleFileSongStopped() {
  if (current == Copy::Private) abandonCopy();
}

void moduleFileRemove() {
  removePrivateCopy();
  letGoOfTempMod();
  current = Copy::None;
  fallbackSaid = false;  // the run is over: a player started again in this process says it again
}

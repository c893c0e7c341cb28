// What the module copy (module_file.h) asks of each system. module_file.cpp decides: which names are
// the player's, when a song goes to a private copy instead of temp.mod, what may be deleted, what is
// said. module_file_posix.cpp and module_file_windows.cpp only make the calls, the same way that
// SDL's SDL_SYS_* files do for its portable rules.
//
//   ModuleCopyFile made;
//   moduleSystemMakeTempMod(made);           // exclusive, never through a link, kept from a second player
//   moduleSystemLookUp(made, status);         // what the name it was made under leads to now
//   moduleSystemEmpty / Write / ReadBack      // one call each; the loops are module_file.cpp's
//   moduleSystemDelete(made);                 // asks moduleFileMayDelete first, on what the name leads to
//   moduleSystemClose(made);
//
// Error numbers are the C library's (errno values), whatever the system calls return.
#pragma once

#include <cstddef>
#include <cstdint>

// A file as its system tells it apart from every other: device and inode, or volume and file index.
struct ModuleFileIdentity {
  std::uint64_t device = 0, index = 0;
  bool operator==(const ModuleFileIdentity&) const = default;
};

enum class ModuleNameKind { Plain, Link, Folder, Fifo, Device, Socket, Other };

// What a name leads to, the name itself when it is a link.
struct ModuleNameStatus {
  ModuleNameKind kind = ModuleNameKind::Other;
  std::uint64_t links = 0;
  ModuleFileIdentity identity;
};

constexpr std::size_t moduleCopyPathSize = 4096;

// A copy the player made: open while it is the player's, and which file it is.
struct ModuleCopyFile {
  std::intptr_t handle = -1;  // -1 when the player holds none
  std::intptr_t folder = -1;  // the folder it was made in, where the system keeps one open (POSIX)
  ModuleFileIdentity identity;
  ModuleFileIdentity folderIdentity;
  char path[moduleCopyPathSize] = {};  // the name it is reached by again
  std::size_t folderLength = 0;        // of path: the folder part, for the line that names it
};

// The rule every delete of a copy obeys, checked by the system's delete on what the name leads to
// at that moment: the file the player made, and a plain file.
bool moduleFileMayDelete(const ModuleCopyFile& made, const ModuleNameStatus& named);

// Makes "temp.mod" in the working folder, exclusively and held against a second player (a lock, or
// a handle that shares no writing), open for writing and reading back. 0, or the error number:
// EEXIST whenever something has the name already.
int moduleSystemMakeTempMod(ModuleCopyFile& made);

// Makes a new private file (readable by this user only) in the system's place for such files.
// 0 or the error number.
int moduleSystemMakePrivate(ModuleCopyFile& made);

// What the copy's name leads to now, without following a link; false when nothing has the name.
bool moduleSystemLookUp(const ModuleCopyFile& made, ModuleNameStatus& named);

// What has the name temp.mod in the working folder; false when nothing has it.
bool moduleSystemLookUpTempMod(ModuleNameStatus& named);

// Whether a regular file named temp.mod in the working folder is held by another running player.
bool moduleSystemTempModHeldByAnother();

// The identity of the working folder now; false when it cannot be told.
bool moduleSystemWorkingFolder(ModuleFileIdentity& folder);

// Empties the copy and puts its position at the start. 0 or the error number.
int moduleSystemEmpty(ModuleCopyFile& made);

// One write of up to `count` bytes at the copy's position; `written` says how many went. 0 or the
// error number; a write that puts nothing and says nothing returns 0 with `written` 0.
int moduleSystemWrite(ModuleCopyFile& made, const void* bytes, std::size_t count, std::size_t& written);

// Reads up to `count` bytes at `position` of the copy; the bytes read, or -1.
std::int64_t moduleSystemReadBack(ModuleCopyFile& made, std::int64_t position, void* out, std::size_t count);

// Deletes the copy's name when moduleFileMayDelete allows it for what the name leads to.
void moduleSystemDelete(const ModuleCopyFile& made);

// Closes what the copy holds (its file, its folder) and forgets it. 0 or the error of closing the file.
int moduleSystemClose(ModuleCopyFile& made);

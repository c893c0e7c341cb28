// The module copy's rules, the same on every system (see module_file.h); the calls they make are in
// module_file_calls.h, one file per system.
#include "platform/module_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/last_resort.h"
#include "platform/module_file_calls.h"

namespace {

constexpr const char* temporaryModule = "temp.mod";

// The error of a copy whose name no longer leads to the player's file alone. Windows' C library has
// no ESTALE.
#ifdef ESTALE
constexpr int nameChanged = ESTALE;
#else
constexpr int nameChanged = EIO;
#endif

enum class Copy { None, TempMod, Private };

ModuleCopyFile tempMod;
ModuleCopyFile privateCopy;
bool privateMade = false;  // the private copy's name is the player's to delete, open or not
Copy current = Copy::None;
std::int64_t copied = 0;  // bytes of the song in the copy so far
bool fallbackSaid = false;
bool exitHookSet = false;

// Run by exit() too, and by the end of last resort, so that a player ended by a library or by force
// leaves no copy behind.
void removeAtExit() { moduleFileRemove(); }

void setExitHook() {
  if (exitHookSet) return;
  exitHookSet = true;
  lastResortAdd(removeAtExit);
  std::atexit(removeAtExit);
}

bool holdsTempMod() { return tempMod.handle != -1; }

// temp.mod is still the player's to write and to load by name: the name leads to the file it made,
// nothing else links to that file, and the working folder is the one it was made in.
bool tempModIntact() {
  if (!holdsTempMod()) return false;
  ModuleNameStatus named;
  ModuleFileIdentity here;
  return moduleSystemLookUp(tempMod, named) && named.kind == ModuleNameKind::Plain &&
         named.identity == tempMod.identity && named.links == 1 && moduleSystemWorkingFolder(here) &&
         here == tempMod.folderIdentity;
}

// Deletes temp.mod only while the name still leads to the file the player made, then closes it,
// which also lets another player have the name.
void letGoOfTempMod() {
  if (!holdsTempMod()) return;
  moduleSystemDelete(tempMod);
  moduleSystemClose(tempMod);
  tempMod = ModuleCopyFile{};
}

int makeTempMod() {
  const int error = moduleSystemMakeTempMod(tempMod);
  if (error != 0) {
    tempMod = ModuleCopyFile{};
    return error;
  }
  setExitHook();
  return 0;
}

void removePrivateCopy() {
  moduleSystemClose(privateCopy);
  if (privateMade) moduleSystemDelete(privateCopy);
  privateCopy = ModuleCopyFile{};
  privateMade = false;
}

int makePrivateCopy() {
  removePrivateCopy();
  const int error = moduleSystemMakePrivate(privateCopy);
  if (error != 0) {
    privateCopy = ModuleCopyFile{};
    return error;
  }
  privateMade = true;
  setExitHook();
  return 0;
}

// What is in the way of temp.mod, for the one line that says why modules play from a private copy.
const char* whatIsInTheWay() {
  ModuleNameStatus named;
  if (!moduleSystemLookUpTempMod(named)) return "something that has gone again has that name";
  const struct {
    ModuleNameKind kind;
    const char* words;
  } kinds[] = {{ModuleNameKind::Link, "a symbolic link has that name"}, {ModuleNameKind::Folder, "a folder has that name"},
               {ModuleNameKind::Fifo, "a FIFO has that name"},          {ModuleNameKind::Device, "a device has that name"},
               {ModuleNameKind::Socket, "a socket has that name"}};
  for (const auto& kind : kinds)
    if (named.kind == kind.kind) return kind.words;
  if (named.links > 1) return "a file with other links has that name";
  if (named.kind == ModuleNameKind::Plain && moduleSystemTempModHeldByAnother())
    return "another player running in this folder has it";
  return "a file this player did not make has that name";
}

// Why songs go to private copies, said once a run: what is in the way of temp.mod, or the error of
// making (`writing` false) or writing it.
void sayFallback(int why, bool writing) {
  if (fallbackSaid) return;
  fallbackSaid = true;
  char reason[160];
  if (why == EEXIST && !writing)
    std::snprintf(reason, sizeof reason, "%s, and it is left as it is", whatIsInTheWay());
  else
    std::snprintf(reason, sizeof reason, "cannot be %s here (%s)", writing ? "written" : "made", std::strerror(why));
  std::fprintf(stderr, "zunk: temp.mod: %s; modules play from private copies in %.*s\n", reason,
               static_cast<int>(privateCopy.folderLength), privateCopy.path);
}

void abandonCopy() {
  if (current == Copy::TempMod) letGoOfTempMod();
  if (current == Copy::Private) removePrivateCopy();
  current = Copy::None;
  copied = 0;
}

// A write to temp.mod that fails for lack of room in its folder's file system (a full disk or a
// used-up quota) goes to a private copy instead, which lives elsewhere; any other failure is the
// copy's.
bool folderIsFull(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC;
}

// Writes all `count` bytes to `made`. 0 or the error number.
int writeAll(ModuleCopyFile& made, const void* bytes, std::size_t count) {
  const auto* next = static_cast<const unsigned char*>(bytes);
  while (count > 0) {
    std::size_t written = 0;
    const int error = moduleSystemWrite(made, next, count, written);
    if (error != 0) return error;
    if (written == 0) return EIO;
    next += written;
    count -= written;
  }
  return 0;
}

// Moves the song's copy from temp.mod, whose folder is full, to a new private copy: the bytes
// temp.mod holds so far are read back into it, then temp.mod is given up (its room given back).
// 0 or the error number, the copy then gone.
int moveToPrivateCopy(int why) {
  if (const int error = makePrivateCopy()) return error;
  unsigned char block[16384];
  for (std::int64_t at = 0; at < copied;) {
    const std::size_t wanted = copied - at < static_cast<std::int64_t>(sizeof block) ? static_cast<std::size_t>(copied - at)
                                                                                     : sizeof block;
    const std::int64_t got = moduleSystemReadBack(tempMod, at, block, wanted);
    const int error = got <= 0 ? EIO : writeAll(privateCopy, block, static_cast<std::size_t>(got));
    if (error != 0) {
      removePrivateCopy();
      return error;
    }
    at += got;
  }
  letGoOfTempMod();
  sayFallback(why, true);
  current = Copy::Private;
  return 0;
}

}  // namespace

bool moduleFileMayDelete(const ModuleCopyFile& made, const ModuleNameStatus& named) {
  return named.kind == ModuleNameKind::Plain && named.identity == made.identity;
}

int moduleFileBegin() {
  removePrivateCopy();
  current = Copy::None;
  copied = 0;
  if (holdsTempMod() && !tempModIntact()) letGoOfTempMod();
  int why = 0;
  if (!holdsTempMod()) why = makeTempMod();
  if (holdsTempMod()) {
    why = moduleSystemEmpty(tempMod);
    if (why == 0) {
      current = Copy::TempMod;
      return 0;
    }
    letGoOfTempMod();
  }
  if (const int error = makePrivateCopy()) return error;
  sayFallback(why, false);
  current = Copy::Private;
  return 0;
}

int moduleFileWrite(const void* bytes, std::size_t count) {
  if (current == Copy::None) return EBADF;
  int error = writeAll(current == Copy::TempMod ? tempMod : privateCopy, bytes, count);
  // Part of this block may be in temp.mod already: the move copies what it holds, the whole block
  // is written again after it.
  if (error != 0 && current == Copy::TempMod && folderIsFull(error)) {
    error = moveToPrivateCopy(error);
    if (error == 0) error = writeAll(privateCopy, bytes, count);
  }
  if (error != 0) {
    abandonCopy();
    return error;
  }
  copied += static_cast<std::int64_t>(count);
  return 0;
}

int moduleFileFinish() {
  if (current == Copy::TempMod) {
    if (tempModIntact()) return 0;
    // Someone replaced or linked temp.mod while the song was copied: its name no longer leads to
    // the player's file alone.
    abandonCopy();
    return nameChanged;
  }
  if (current != Copy::Private) return EBADF;
  if (const int error = moduleSystemClose(privateCopy)) {
    abandonCopy();
    return error;
  }
  return 0;
}

const char* moduleFileName() { return current == Copy::TempMod ? temporaryModule : privateCopy.path; }

void moduleFileSongStopped() {
  if (current == Copy::Private) abandonCopy();
}

void moduleFileRemove() {
  removePrivateCopy();
  letGoOfTempMod();
  current = Copy::None;
  copied = 0;
  fallbackSaid = false;  // the run is over: a player started again in this process says it again
}

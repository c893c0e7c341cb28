// The module copy on POSIX systems (see module_file.h). Every name in the disk folder is reached
// relative to the folder's descriptor, taken when temp.mod was made, so a later change of the
// working folder cannot turn a check or a delete onto another file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/module_file.h"

namespace {

constexpr const char* temporaryModule = "temp.mod";

// temp.mod as the player made it: open for writing, locked, in `folder`.
struct OwnedTempMod {
  int file = -1;
  int folder = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

// A private copy: its path, and which file it is, so that only that file is ever removed.
struct PrivateCopy {
  char path[PATH_MAX] = {};
  int file = -1;  // open while the song is copied
  bool made = false;
  dev_t device = 0;
  ino_t inode = 0;
};

enum class Copy { None, TempMod, Private };

OwnedTempMod tempMod;
PrivateCopy privateCopy;
Copy current = Copy::None;
bool fallbackSaid = false;
bool exitHookSet = false;

bool isFile(const struct stat& status, dev_t device, ino_t inode) {
  return status.st_dev == device && status.st_ino == inode;
}

// Run by exit() too, so that a player ended by a library (the X server gone) leaves no copy behind.
void removeAtExit() { moduleFileRemove(); }

void setExitHook() {
  if (exitHookSet) return;
  exitHookSet = std::atexit(removeAtExit) == 0;
}

// temp.mod is still the player's to write and to load by name: the name leads to the file it made,
// nothing else links to that file, and the working folder is the one it was made in.
bool tempModIntact() {
  if (tempMod.file < 0) return false;
  struct stat named, here, made;
  return fstatat(tempMod.folder, temporaryModule, &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(named.st_mode) &&
         isFile(named, tempMod.device, tempMod.inode) && named.st_nlink == 1 && stat(".", &here) == 0 &&
         fstat(tempMod.folder, &made) == 0 && isFile(here, made.st_dev, made.st_ino);
}

// Deletes temp.mod only while the name still leads to the file the player made, then closes it,
// which also lets go of the lock.
void letGoOfTempMod() {
  if (tempMod.file < 0) return;
  struct stat named;
  if (fstatat(tempMod.folder, temporaryModule, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      isFile(named, tempMod.device, tempMod.inode))
    unlinkat(tempMod.folder, temporaryModule, 0);
  close(tempMod.file);
  close(tempMod.folder);
  tempMod = OwnedTempMod{};
}

// Creates temp.mod in the working folder, exclusively (never through a link, never a file that is
// there already) and locked against a second player. Returns 0 or the error number.
int makeTempMod() {
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return errno;
  const int file = openat(folder, temporaryModule, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) {
    const int error = errno;
    close(folder);
    return error;
  }
  struct stat made;
  fstat(file, &made);
  tempMod = OwnedTempMod{file, folder, made.st_dev, made.st_ino};
  if (flock(file, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    letGoOfTempMod();
    return error;
  }
  setExitHook();
  return 0;
}

void removePrivateCopy() {
  if (privateCopy.file >= 0) close(privateCopy.file);
  privateCopy.file = -1;
  struct stat named;
  if (privateCopy.made && lstat(privateCopy.path, &named) == 0 && isFile(named, privateCopy.device, privateCopy.inode))
    unlink(privateCopy.path);
  privateCopy.made = false;
}

// Makes a private copy under the first of $XDG_RUNTIME_DIR, $TMPDIR and /tmp where one can be made.
// mkstemp creates the file exclusively with mode 0600. Returns 0 or the last error number.
int makePrivateCopy() {
  const char* folders[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
  int error = ENOENT;
  for (const char* folder : folders) {
    if (!folder || folder[0] != '/') continue;
    const int n = std::snprintf(privateCopy.path, sizeof privateCopy.path, "%s/zunk-module-XXXXXX", folder);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof privateCopy.path) continue;
    const int file = mkostemp(privateCopy.path, O_CLOEXEC);
    if (file < 0) {
      error = errno;
      continue;
    }
    struct stat made;
    fstat(file, &made);
    privateCopy.file = file;
    privateCopy.made = true;
    privateCopy.device = made.st_dev;
    privateCopy.inode = made.st_ino;
    setExitHook();
    return 0;
  }
  return error;
}

// What is in the way of temp.mod, for the one line that says why modules play from a private copy.
const char* whatIsInTheWay() {
  struct stat named;
  if (lstat(temporaryModule, &named) != 0) return "something that has gone again has that name";
  const struct {
    mode_t kind;
    const char* words;
  } kinds[] = {{S_IFLNK, "a symbolic link has that name"}, {S_IFDIR, "a folder has that name"},
               {S_IFIFO, "a FIFO has that name"},          {S_IFCHR, "a device has that name"},
               {S_IFBLK, "a device has that name"},        {S_IFSOCK, "a socket has that name"}};
  for (const auto& kind : kinds)
    if ((named.st_mode & S_IFMT) == kind.kind) return kind.words;
  if (named.st_nlink > 1) return "a file with other links has that name";
  // Another player holds its own temp.mod locked; a file nobody locks was left by someone else.
  const char* words = "a file this player did not make has that name";
  const int file = open(temporaryModule, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat opened;
  if (file >= 0 && fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) &&
      flock(file, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    words = "another player running in this folder has it";
  if (file >= 0) close(file);
  return words;
}

void sayFallback(int why) {
  if (fallbackSaid) return;
  fallbackSaid = true;
  char reason[160];
  if (why == EEXIST)
    std::snprintf(reason, sizeof reason, "%s, and it is left as it is", whatIsInTheWay());
  else
    std::snprintf(reason, sizeof reason, "cannot be made here (%s)", std::strerror(why));
  // The private copy's folder: its path up to the last slash.
  const char* slash = std::strrchr(privateCopy.path, '/');
  std::fprintf(stderr, "zunk: temp.mod: %s; modules play from private copies in %.*s\n", reason,
               static_cast<int>(slash ? slash - privateCopy.path : 0), privateCopy.path);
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
  if (tempMod.file >= 0 && !tempModIntact()) letGoOfTempMod();
  int why = 0;
  if (tempMod.file < 0) why = makeTempMod();
  if (tempMod.file >= 0) {
    if (ftruncate(tempMod.file, 0) == 0 && lseek(tempMod.file, 0, SEEK_SET) == 0) {
      current = Copy::TempMod;
      return 0;
    }
    why = errno;
    letGoOfTempMod();
  }
  if (const int error = makePrivateCopy()) return error;
  sayFallback(why);
  current = Copy::Private;
  return 0;
}

int moduleFileWrite(const void* bytes, std::size_t count) {
  const int file = current == Copy::TempMod ? tempMod.file : current == Copy::Private ? privateCopy.file : -1;
  if (file < 0) return EBADF;
  const auto* next = static_cast<const unsigned char*>(bytes);
  while (count > 0) {
    const ssize_t written = write(file, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error = written < 0 ? errno : EIO;
      abandonCopy();
      return error;
    }
    next += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

int moduleFileFinish() {
  if (current == Copy::TempMod) {
    if (tempModIntact()) return 0;
    // Someone replaced or linked temp.mod while the song was copied: its name no longer leads to
    // the player's file alone.
    abandonCopy();
    return ESTALE;
  }
  if (current != Copy::Private) return EBADF;
  const int closed = close(privateCopy.file);
  privateCopy.file = -1;
  if (closed == 0) return 0;
  const int error = errno;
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

// The module copy's calls on POSIX systems (see module_file_calls.h). temp.mod is reached relative
// to the descriptor of the folder it was made in, taken then, so a later change of the working folder
// cannot turn a check or a delete onto another file; flock keeps a second player out.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/module_file_calls.h"

namespace {

constexpr const char* temporaryModule = "temp.mod";

ModuleFileIdentity identityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

ModuleNameStatus nameStatusOf(const struct stat& status) {
  const struct {
    mode_t type;
    ModuleNameKind kind;
  } kinds[] = {{S_IFREG, ModuleNameKind::Plain}, {S_IFLNK, ModuleNameKind::Link},  {S_IFDIR, ModuleNameKind::Folder},
               {S_IFIFO, ModuleNameKind::Fifo},  {S_IFCHR, ModuleNameKind::Device}, {S_IFBLK, ModuleNameKind::Device},
               {S_IFSOCK, ModuleNameKind::Socket}};
  ModuleNameStatus named;
  for (const auto& kind : kinds)
    if ((status.st_mode & S_IFMT) == kind.type) named.kind = kind.kind;
  named.links = static_cast<std::uint64_t>(status.st_nlink);
  named.identity = identityOf(status);
  return named;
}

// Where the copy's name is looked up: its folder's descriptor, or the path as it is.
int folderOf(const ModuleCopyFile& made) { return made.folder >= 0 ? static_cast<int>(made.folder) : AT_FDCWD; }

}  // namespace

int moduleSystemMakeTempMod(ModuleCopyFile& made) {
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return errno;
  // Exclusive create, never through a link, never a file that is there already.
  const int file = openat(folder, temporaryModule, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) {
    const int error = errno;
    close(folder);
    return error;
  }
  struct stat status, folderStatus;
  fstat(file, &status);
  fstat(folder, &folderStatus);
  made.handle = file;
  made.folder = folder;
  made.identity = identityOf(status);
  made.folderIdentity = identityOf(folderStatus);
  std::snprintf(made.path, sizeof made.path, "%s", temporaryModule);
  if (flock(file, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    moduleSystemDelete(made);
    moduleSystemClose(made);
    return error;
  }
  return 0;
}

// Under the first of $XDG_RUNTIME_DIR, $TMPDIR and /tmp where one can be made; mkstemp creates the
// file exclusively with mode 0600. Returns the last error when none can.
int moduleSystemMakePrivate(ModuleCopyFile& made) {
  const char* folders[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
  int error = ENOENT;
  for (const char* folder : folders) {
    if (!folder || folder[0] != '/') continue;
    const int n = std::snprintf(made.path, sizeof made.path, "%s/zunk-module-XXXXXX", folder);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof made.path) continue;
    const int file = mkostemp(made.path, O_CLOEXEC);
    if (file < 0) {
      error = errno;
      continue;
    }
    struct stat status;
    fstat(file, &status);
    made.handle = file;
    made.identity = identityOf(status);
    made.folderLength = std::strlen(folder);
    return 0;
  }
  return error;
}

bool moduleSystemLookUp(const ModuleCopyFile& made, ModuleNameStatus& named) {
  struct stat status;
  if (fstatat(folderOf(made), made.path, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  named = nameStatusOf(status);
  return true;
}

bool moduleSystemLookUpTempMod(ModuleNameStatus& named) {
  struct stat status;
  if (lstat(temporaryModule, &status) != 0) return false;
  named = nameStatusOf(status);
  return true;
}

// Another player holds its own temp.mod locked; a file nobody locks was left by someone else.
bool moduleSystemTempModHeldByAnother() {
  const int file = open(temporaryModule, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return false;
  struct stat opened;
  const bool held = fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) && flock(file, LOCK_SH | LOCK_NB) != 0 &&
                    errno == EWOULDBLOCK;
  close(file);
  return held;
}

bool moduleSystemWorkingFolder(ModuleFileIdentity& folder) {
  struct stat status;
  if (stat(".", &status) != 0) return false;
  folder = identityOf(status);
  return true;
}

int moduleSystemEmpty(ModuleCopyFile& made) {
  const int file = static_cast<int>(made.handle);
  return ftruncate(file, 0) == 0 && lseek(file, 0, SEEK_SET) == 0 ? 0 : errno;
}

int moduleSystemWrite(ModuleCopyFile& made, const void* bytes, std::size_t count, std::size_t& written) {
  written = 0;
  for (;;) {
    const ssize_t put = write(static_cast<int>(made.handle), bytes, count);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    written = static_cast<std::size_t>(put);
    return 0;
  }
}

std::int64_t moduleSystemReadBack(ModuleCopyFile& made, std::int64_t position, void* out, std::size_t count) {
  for (;;) {
    const ssize_t got = pread(static_cast<int>(made.handle), out, count, static_cast<off_t>(position));
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

void moduleSystemDelete(const ModuleCopyFile& made) {
  ModuleNameStatus named;
  if (moduleSystemLookUp(made, named) && moduleFileMayDelete(made, named)) unlinkat(folderOf(made), made.path, 0);
}

int moduleSystemClose(ModuleCopyFile& made) {
  int error = 0;
  if (made.handle >= 0 && close(static_cast<int>(made.handle)) != 0) error = errno;
  if (made.folder >= 0) close(static_cast<int>(made.folder));
  made.handle = -1;
  made.folder = -1;
  return error;
}

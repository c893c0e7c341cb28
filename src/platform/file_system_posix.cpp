// Files on POSIX systems. Inputs are opened with O_NONBLOCK, so that opening a FIFO cannot wait for
// a writer, and refused unless fstat shows a regular file; a name is checked with stat first so that
// a device is not even opened (opening some has effects of its own). Pending outputs (their rules in
// file_system.cpp) are made with mkstemp beside their final name. Then the other file system calls
// of file_system.h.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "platform/file_system_calls.h"

namespace {

const char* notARegularFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) return "a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  if (!S_ISREG(mode)) return "not a regular file";
  return nullptr;
}

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

// The mode any new file of the user gets (0666 less the umask), but always readable and writable by
// its owner: a runtime may report a umask that takes everything away (emscripten's can be 0777), and
// a file the player cannot read back is of no use to anyone.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return (0666 & ~mask) | S_IRUSR | S_IWUSR;
}

}  // namespace

bool inputFileOpen(const char* name, InputFile& file, const char** why) {
  file = InputFile{};
  const char* reason = nullptr;
  struct stat info;
  if (stat(name, &info) != 0) {
    reason = std::strerror(errno);
  } else if ((reason = notARegularFile(info.st_mode)) == nullptr) {
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      reason = std::strerror(errno);
    } else if (fstat(fd, &info) != 0) {
      reason = std::strerror(errno);
      close(fd);
    } else if ((reason = notARegularFile(info.st_mode)) != nullptr) {
      close(fd);  // the name was changed to something else between the two looks
    } else {
      file.handle = fd;
      file.size = static_cast<std::int64_t>(info.st_size);
    }
  }
  if (why) *why = reason;
  return reason == nullptr;
}

std::int64_t inputFileRead(InputFile& file, std::int64_t position, void* out, std::int64_t count) {
  if (file.handle < 0 || position < 0 || count < 0) return -1;
  auto* bytes = static_cast<std::uint8_t*>(out);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t got = pread(descriptor(file.handle), bytes + done, static_cast<std::size_t>(count - done),
                              static_cast<off_t>(position + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return done > 0 ? done : -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

void inputFileClose(InputFile& file) {
  if (file.handle >= 0) close(descriptor(file.handle));
  file = InputFile{};
}

bool fileIdentity(const char* name, FileIdentity& identity) {
  struct stat info;
  if (stat(name, &info) != 0) return false;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.inode = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

std::intptr_t fileSystemCreateNew(char* name, int& error) {
  const int fd = mkostemp(name, O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // mkstemp makes the file 0600; an output gets the mode any new file of the user would get.
  fchmod(fd, newFileMode());
  return fd;
}

int fileSystemWrite(std::intptr_t handle, const void* bytes, std::int64_t count, std::int64_t& put) {
  put = 0;
  for (;;) {
    const ssize_t written = write(descriptor(handle), bytes, static_cast<std::size_t>(count));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    put = written;
    return 0;
  }
}

int fileSystemFlush(std::intptr_t handle) { return fsync(descriptor(handle)) == 0 ? 0 : errno; }

int fileSystemClose(std::intptr_t handle) { return close(descriptor(handle)) == 0 ? 0 : errno; }

void fileSystemDelete(const char* name) { unlink(name); }

bool fileRenameReplacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool fileRenameIfFree(const std::string& from, const std::string& to) {
  // A hard link takes the name only while it is free, so nothing made meanwhile is replaced. A file
  // system without hard links gets a look and a rename instead.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  const int error = errno;
  struct stat info;
  if ((error == EPERM || error == EOPNOTSUPP || error == ENOSYS) && lstat(to.c_str(), &info) != 0 && errno == ENOENT)
    return std::rename(from.c_str(), to.c_str()) == 0;
  errno = error;
  return false;
}

std::size_t fileNameStart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

std::string temporaryFolderMake(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::FILE* fileCreateUnique(std::string& pattern) {
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) return nullptr;
  // mkstemp makes the file private; an output is as readable as any file the user makes.
  fchmod(descriptor, newFileMode());
  std::FILE* file = fdopen(descriptor, "wb");
  if (!file) {
    const int error = errno;
    close(descriptor);
    unlink(pattern.c_str());
    errno = error;
  }
  return file;
}

bool folderCreateUnique(std::string& pattern) { return mkdtemp(pattern.data()) != nullptr; }

bool fileFlushToDisk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

bool fileExchange(const std::string& first, const std::string& second) {
#ifdef RENAME_EXCHANGE
  return renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
#else
  errno = ENOSYS;
  return false;
#endif
}

const char* const fileNullDevice = "/dev/null";

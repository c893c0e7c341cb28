// The file unit's pending files (see file_system.h), the same on every system: the name beside the
// final one, the writing, the commit's order (flush, close, rename, remove what is left). The calls
// they make are in file_system_calls.h, one file per system.
#include <cerrno>
#include <cstring>

#include "platform/file_system.h"
#include "platform/file_system_calls.h"

bool pendingFileBegin(const char* finalName, PendingFile& file, const char** why) {
  file = PendingFile{};
  const std::size_t length = std::strlen(finalName);
  // ".znk-XXXXXX" in the folder of the final name: short, so even a 255-byte name leaves room.
  const std::size_t folder = fileNameStart(finalName);
  if (length + 1 > sizeof file.finalName || folder + 12 > sizeof file.temporaryName) {
    if (why) *why = std::strerror(ENAMETOOLONG);
    return false;
  }
  std::memcpy(file.finalName, finalName, length + 1);
  std::memcpy(file.temporaryName, finalName, folder);
  std::memcpy(file.temporaryName + folder, ".znk-XXXXXX", 12);
  int error = 0;
  file.handle = fileSystemCreateNew(file.temporaryName, error);
  if (file.handle == -1) {
    if (why) *why = std::strerror(error);
    file.temporaryName[0] = '\0';
    return false;
  }
  return true;
}

void pendingFileWrite(PendingFile& file, const void* bytes, std::int64_t count) {
  const auto* from = static_cast<const std::uint8_t*>(bytes);
  while (file.error == 0 && count > 0) {
    std::int64_t put = 0;
    file.error = fileSystemWrite(file.handle, from, count, put);
    // A write that puts nothing and says nothing is a disk with no room.
    if (file.error == 0 && put == 0) file.error = ENOSPC;
    from += put;
    count -= put;
  }
}

bool pendingFileCommit(PendingFile& file, bool replace, const char** why) {
  int error = 0;
  if (file.handle == -1) error = EBADF;
  if (!error) error = file.error;
  if (!error) error = fileSystemFlush(file.handle);
  if (file.handle != -1) {
    const int closed = fileSystemClose(file.handle);
    if (!error) error = closed;
  }
  file.handle = -1;
  bool renamed = false;
  if (!error) {
    renamed = replace ? fileRenameReplacing(file.temporaryName, file.finalName)
                      : fileRenameIfFree(file.temporaryName, file.finalName);
    if (!renamed) error = errno;
  }
  if (!renamed && file.temporaryName[0]) fileSystemDelete(file.temporaryName);
  file.temporaryName[0] = '\0';
  if (why) *why = error ? std::strerror(error) : nullptr;
  if (error) errno = error;
  return error == 0;
}

void pendingFileAbandon(PendingFile& file) {
  if (file.handle != -1) fileSystemClose(file.handle);
  if (file.temporaryName[0]) fileSystemDelete(file.temporaryName);
  file.handle = -1;
  file.temporaryName[0] = '\0';
}

// Files from a musicdisk folder, read and written safely: the folder is a stranger's, so a name
// may be a FIFO, a device, a folder or a link, and the player must neither hang on it nor write
// through it.
//
//   InputFile file;  const char* why = nullptr;
//   if (!inputFileOpen("songs.znk", file, &why)) report("songs.znk", why);   // never blocks
//   std::int64_t got = inputFileRead(file, offset, buffer, sizeof buffer);   // at an offset, no seek state
//   inputFileClose(file);
//
//   FileIdentity a, b;   // the same file under two names: same device and inode
//   if (fileIdentity("in.mod", a) && fileIdentity("out.znk", b) && a == b) refuse();
//
//   PendingFile out;     // a new file made beside its final name, put in place whole or not at all
//   if (!pendingFileBegin("disk/songs.znk", out, &why)) ...;
//   pendingFileWrite(out, bytes, count);  ...
//   pendingFileCommit(out, replace, &why);   // fsync, then rename; or pendingFileAbandon(out)
//
// Reasons are short texts ("a FIFO, not a file", or the system's own words) valid until the next
// call. One backend file per system: file_system_posix.cpp.
#pragma once

#include <cstdint>

// An open input: a regular file, opened without waiting (a FIFO or a device is refused before any
// read could block), with its size when it was opened.
struct InputFile {
  std::intptr_t handle = -1;
  std::int64_t size = 0;
};

// Opens a regular file for reading; false, with the reason in *why, for anything else (missing,
// unreadable, a folder, a FIFO, a device, a socket). Symbolic links are followed: reading through
// one harms nothing.
bool inputFileOpen(const char* name, InputFile& file, const char** why);
// Up to `count` bytes at `position`; the bytes read, 0 past the end, -1 on a read error.
std::int64_t inputFileRead(InputFile& file, std::int64_t position, void* out, std::int64_t count);
void inputFileClose(InputFile& file);

struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};
// The identity of the file a name leads to (links followed); false when nothing is there.
bool fileIdentity(const char* name, FileIdentity& identity);

constexpr int pendingFileNameSize = 4096;

// A file being written under a unique temporary name in the folder of its final name.
struct PendingFile {
  std::intptr_t handle = -1;
  char temporaryName[pendingFileNameSize] = {};
  char finalName[pendingFileNameSize] = {};
  int error = 0;  // the first write's failure, reported by the commit
};

bool pendingFileBegin(const char* finalName, PendingFile& file, const char** why);
// Appends bytes; a failure is remembered and reported by the commit.
void pendingFileWrite(PendingFile& file, const void* bytes, std::int64_t count);
// Flushes the file to the disk and gives it its final name. Without `replace`, a file that exists
// under that name by then is left alone and the commit fails. The temporary file is gone afterwards
// whatever the outcome.
bool pendingFileCommit(PendingFile& file, bool replace, const char** why);
// Closes and removes the temporary file; the final name is untouched.
void pendingFileAbandon(PendingFile& file);

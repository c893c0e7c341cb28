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
// And what else differs between file systems, for the program, its tools and its tests:
//
//   fileRenameReplacing(temporary, path);   // over the old version in one step (Windows' rename refuses)
//   fileRenameIfFree(temporary, path);      // only while nothing has the name
//   folder = path.substr(0, fileNameStart(path));
//   std::string work = temporaryFolderMake("znk-wav");   // "" when none can be made
//   std::FILE* out = fileCreateUnique(pattern);  ... fileFlushToDisk(out) ...
//   folderCreateUnique(pattern); ... fileExchange(newDisk, oldDisk);   // swap a whole folder in
//   std::string home = programFolder();   // where the running program's file is, to find its data
//
// Reasons are short texts ("a FIFO, not a file", or the system's own words) valid until the next
// call. The pending files' rules are written once (file_system.cpp); the rest is one backend file
// per system: file_system_posix.cpp, file_system_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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

// Renames `from` to `to`, replacing a file already named `to` in one step where the system allows it
// (POSIX rename; Windows' own rename refuses an existing target). On failure errno says why.
bool fileRenameReplacing(const std::string& from, const std::string& to);

// Renames `from` to `to` only while no file has that name (a hard link on POSIX, a rename that
// refuses an existing target on Windows). On failure errno says why (EEXIST: the name is taken).
bool fileRenameIfFree(const std::string& from, const std::string& to);

// The index of the first character of the path's last component: after the last separator ('/';
// on Windows also '\' and a drive's ':'), or 0.
std::size_t fileNameStart(const std::string& path);

// Makes a new folder, readable by this user only, under the system's temporary folder ($TMPDIR or
// /tmp; Windows' GetTempPath), named after `prefix` and a unique suffix. Returns its path, or an
// empty string with errno set.
std::string temporaryFolderMake(const std::string& prefix);

// Creates a new file, exclusively, whose name is `pattern` with its trailing "XXXXXX" made unique
// (the name is written back), readable and writable as any file the user makes, and opens it for
// writing in binary. Returns nullptr with errno set.
std::FILE* fileCreateUnique(std::string& pattern);

// The same for a folder, readable by this user only; returns false with errno set.
bool folderCreateUnique(std::string& pattern);

// Flushes the stream and asks the system to put its bytes on disk before it returns.
bool fileFlushToDisk(std::FILE* file);

// Swaps what the two names lead to (two folders, or two files): on Linux in one step, so there is no
// moment when either name leads to nothing; on Windows in three renames. On failure errno says why.
bool fileExchange(const std::string& first, const std::string& second);

// The folder that holds the running program's file, without a trailing separator (Linux:
// /proc/self/exe; Windows: GetModuleFileName); "" when the system does not say.
std::string programFolder();

// The name of the device that swallows what is written to it ("/dev/null", Windows' "NUL").
extern const char* const fileNullDevice;

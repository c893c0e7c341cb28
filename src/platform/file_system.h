// What differs between file systems, for the program, its tools and its tests: renaming a finished
// file over its old version, where a path's file name starts, and a fresh private temporary folder.
//
//   writeWhole(temporary); fileRenameReplacing(temporary, path);   // readers see old or new, never half
//   folder = path.substr(0, fileNameStart(path));
//   std::string work = temporaryFolderMake("znk-wav");              // "" when none can be made
//   std::FILE* out = fileCreateUnique(pattern);  ... fileFlushToDisk(out) ... fileRenameReplacing(...)
//   folderCreateUnique(pattern); ... fileExchange(newDisk, oldDisk);   // swap a whole folder in
//
// One backend per system: file_system_posix.cpp, file_system_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Renames `from` to `to`, replacing a file already named `to` in one step where the system allows it
// (POSIX rename; Windows' own rename refuses an existing target). On failure errno says why.
bool fileRenameReplacing(const std::string& from, const std::string& to);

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

// The name of the device that swallows what is written to it ("/dev/null", Windows' "NUL").
extern const char* const fileNullDevice;

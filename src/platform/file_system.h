// What differs between file systems, for the program, its tools and its tests: renaming a finished
// file over its old version, where a path's file name starts, and a fresh private temporary folder.
//
//   writeWhole(temporary); fileRenameReplacing(temporary, path);   // readers see old or new, never half
//   folder = path.substr(0, fileNameStart(path));
//   std::string work = temporaryFolderMake("znk-wav");              // "" when none can be made
//
// One backend per system: file_system_posix.cpp, file_system_windows.cpp.
#pragma once

#include <cstddef>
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

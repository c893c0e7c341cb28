/*
 * Picks a folder by testing candidates in order, each scan stopping at the first entry whose name
 * passes and which is no directory.
 */
#include "app/start_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/path_text.h"

bool isPackageName(const std::string& name) {
  if (name.size() < 4) return false;
  const char* tail = name.c_str() + name.size() - 4;
  // Setting bit 0x20 folds ASCII capitals: 'Z' (0x5A) becomes 'z' (0x7A).
  return tail[0] == '.' && (tail[1] | 0x20) == 'z' && (tail[2] | 0x20) == 'n' && (tail[3] | 0x20) == 'k';
}

// A missing or unreadable folder sets `error`, which ends the loop and gives false instead of
// throwing.
bool folderHasPackages(const std::string& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(pathFromText(folder), error), end; !error && entry != end;
       entry.increment(error)) {
    // Kept apart from `error`, so a failed type check doesn't end the scan.
    std::error_code kind;
    if (isPackageName(textFromPath(entry->path().filename())) && !entry->is_directory(kind)) return true;
  }
  return false;
}

std::string startFolder(const std::string& programFolder) {
  if (folderHasPackages(".") || programFolder.empty()) return std::string();
  for (const char* place : {"demo-disk", "../share/zunk/demo-disk", "../demo-disk"}) {
    // Folds `..` by text alone: /opt/bin with ../demo-disk gives /opt/demo-disk.
    const std::filesystem::path candidate = (pathFromText(programFolder) / place).lexically_normal();
    const std::string folder = textFromPath(candidate);
    if (folderHasPackages(folder)) return folder;
  }
  return std::string();
}

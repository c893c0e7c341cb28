// Directory search of the working directory for *.znk. Linux lists a directory in no useful order,
// so each search takes a sorted snapshot: a disk's authors order their packages by naming them.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window.h"

// The names are fixed when the search starts, so later changes in the directory do not show. next
// is the index of the name to hand out next.
struct DirectorySearch {
  std::vector<std::string> names;
  std::size_t next = 0;
};

namespace {

bool hasPackageExtension(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length < 4) return false;
  const char* extension = name + length - 4;
  // Setting bit 0x20 turns an ASCII capital into its small letter, so .ZNK matches too.
  return extension[0] == '.' && (extension[1] | 0x20) == 'z' && (extension[2] | 0x20) == 'n' &&
         (extension[3] | 0x20) == 'k';
}

void copyName(const std::string& source, char* name, std::int32_t capacity) {
  if (capacity <= 0) return;
  // One byte is kept for the terminator: capacity 8 cuts songs.znk to songs.z.
  const std::size_t length = std::min<std::size_t>(source.size(), static_cast<std::size_t>(capacity - 1));
  std::memcpy(name, source.data(), length);
  name[length] = '\0';
}

}  // namespace

void (*directorySearchStarting)() = nullptr;

DirectorySearch* directorySearchFirst(char* name, std::int32_t capacity) {
  // Runs before the directory is opened, so package files the hook adds are in the snapshot.
  if (directorySearchStarting) directorySearchStarting();
  DIR* directory = opendir(".");
  if (!directory) return nullptr;
  auto* search = new DirectorySearch;
  while (dirent* entry = readdir(directory)) {
    if (!hasPackageExtension(entry->d_name)) continue;
    struct stat info;
    // stat follows symbolic links: a link to a file stays, a link to a directory or a broken one
    // is skipped.
    if (stat(entry->d_name, &info) != 0 || S_ISDIR(info.st_mode)) continue;
    search->names.emplace_back(entry->d_name);
  }
  closedir(directory);
  if (search->names.empty()) {
    delete search;
    return nullptr;
  }
  // Plain byte order, so 10.znk comes before 2.znk and B.znk before a.znk.
  std::sort(search->names.begin(), search->names.end());
  copyName(search->names[0], name, capacity);
  search->next = 1;
  return search;
}

bool directorySearchNext(DirectorySearch* search, char* name, std::int32_t capacity) {
  if (!search || search->next >= search->names.size()) return false;
  copyName(search->names[search->next++], name, capacity);
  return true;
}

void directorySearchClose(DirectorySearch* search) { delete search; }

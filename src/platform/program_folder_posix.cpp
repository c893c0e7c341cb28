// The program's folder on Linux: the link /proc/self/exe leads to the running file itself.
#include <unistd.h>

#include "platform/program_folder.h"

std::string programFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  const std::string file(path, static_cast<std::size_t>(length));
  const std::size_t slash = file.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string() : file.substr(0, slash);
}

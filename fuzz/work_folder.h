// A fresh folder of the process's own, made the working directory on first use and removed at exit:
// the player reads "system.dat" and writes "temp.mod" relative to it.
//
//   static const std::string folder = enterWorkFolder("skin");   // once per process
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file_system.h"

inline std::string& workFolderPath() {
  static std::string path;
  return path;
}

// Under $TMPDIR when it is set (a RAM disk keeps campaigns with large inputs fast), else /tmp.
inline std::string enterWorkFolder(const char* name) {
  const std::string pattern = temporaryFolderMake(std::string("zunk-") + name + "-fuzz");
  std::error_code entered;
  if (!pattern.empty()) std::filesystem::current_path(pattern, entered);
  if (pattern.empty() || entered) std::abort();
  workFolderPath() = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(workFolderPath(), ignored);
  });
  return pattern;
}

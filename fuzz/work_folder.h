// A fresh folder of the process's own, made the working directory on first use and removed at exit:
// the player reads "system.dat" and writes "temp.mod" relative to it.
//
//   static const std::string folder = enterWorkFolder("skin");   // once per process
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string& workFolderPath() {
  static std::string path;
  return path;
}

// Under $TMPDIR when it is set (a RAM disk keeps campaigns with large inputs fast), else /tmp.
inline std::string enterWorkFolder(const char* name) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zunk-" + name + "-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
  workFolderPath() = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(workFolderPath(), ignored);
  });
  return pattern;
}

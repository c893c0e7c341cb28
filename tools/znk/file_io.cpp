#include "file_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_system.h"

namespace fs = std::filesystem;

namespace {

bool writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

void removeAll(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) std::remove(p.c_str());
}

}  // namespace

bool readInputFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code code;
  if (fs::is_directory(path, code)) {
    error = path + ": is a folder, not a file";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  std::uint8_t block[65536];
  std::size_t got;
  bool tooLarge = false;
  while (!tooLarge && (got = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.insert(bytes.end(), block, block + got);
    tooLarge = bytes.size() > inputMaxBytes;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) error = path + ": cannot read: " + std::strerror(errno);
  if (tooLarge) error = path + ": larger than " + std::to_string(inputMaxBytes >> 20) + " MB";
  return !failed && !tooLarge;
}

bool writeOutputFiles(const std::string& folder, const std::vector<OutputFile>& files, bool force, std::string& error) {
  std::error_code code;
  const fs::path base(folder);
  const bool folderExisted = fs::exists(base, code);
  if (folderExisted && !fs::is_directory(base, code)) {
    error = folder + ": exists and is not a folder";
    return false;
  }
  for (const OutputFile& f : files) {
    const fs::path target = base / f.name;
    if (fs::is_directory(target, code)) {
      error = target.string() + ": is a folder";
      return false;
    }
    if (!force && fs::exists(target, code)) {
      error = target.string() + ": exists already (--force overwrites it)";
      return false;
    }
  }
  if (!folderExisted && !fs::create_directories(base, code)) {
    error = folder + ": cannot make the folder: " + code.message();
    return false;
  }
  std::vector<std::string> temporaries;
  for (const OutputFile& f : files) {
    const std::string temporary = (base / ("." + f.name + ".partial-" + std::to_string(getpid()))).string();
    temporaries.push_back(temporary);
    if (!writeWhole(temporary, f.bytes)) {
      error = (base / f.name).string() + ": cannot write: " + std::strerror(errno);
      removeAll(temporaries);
      if (!folderExisted) fs::remove(base, code);
      return false;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!fileRenameReplacing(temporaries[i], (base / files[i].name).string())) {
      // Only a vanished folder or a changed file system gets here; what is renamed stays.
      error = (base / files[i].name).string() + ": cannot write: " + std::strerror(errno);
      removeAll(std::vector<std::string>(temporaries.begin() + static_cast<std::ptrdiff_t>(i), temporaries.end()));
      return false;
    }
  }
  return true;
}

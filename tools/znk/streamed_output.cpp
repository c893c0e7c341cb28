/*
 * Writes an output through one FILE pointer, either stdout or a temporary file that takes the
 * target's name at the end. open() must succeed before anything is written. The first failed write
 * or patch sets failed_, which turns later ones into no-ops and makes commit() fail, so a caller
 * may check late. commit() clears file_, which tells the destructor that nothing is left to
 * discard.
 */
#include "streamed_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/path_text.h"

StreamedOutput::~StreamedOutput() {
  if (file_ && !toStdout()) {
    std::fclose(file_);
    std::remove(temporary_.c_str());
  }
}

bool StreamedOutput::open(const std::string& path, std::string& error) {
  // Set before anything else, since toStdout() decides by path_.
  path_ = path;
  if (toStdout()) {
    file_ = stdout;
    return true;
  }
  std::error_code code;
  if (std::filesystem::is_directory(pathFromText(path), code)) {
    error = path + ": is a folder";
    return false;
  }
  const std::filesystem::path target = pathFromText(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const std::string leaf = textFromPath(target.filename());
  // For "out/song.wav" the pattern is "out/.song.wav.partial-XXXXXX". Staying in the target's
  // folder lets the final step be a rename within one directory.
  temporary_ = textFromPath(folder / pathFromText(std::string(".").append(leaf).append(".partial-XXXXXX")));
  file_ = fileCreateUnique(temporary_);
  if (!file_) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  return true;
}

bool StreamedOutput::write(const void* bytes, std::size_t size) {
  if (!failed_ && std::fwrite(bytes, 1, size, file_) != size) failed_ = true;
  return !failed_;
}

bool StreamedOutput::patch(long offset, const void* bytes, std::size_t size) {
  if (toStdout() || failed_) return false;
  // The end is remembered and sought again after the patch, so that the next write() appends
  // instead of overwriting what follows the patch.
  const long end = std::ftell(file_);
  failed_ = std::fseek(file_, offset, SEEK_SET) != 0 || std::fwrite(bytes, 1, size, file_) != size ||
            std::fseek(file_, end, SEEK_SET) != 0;
  return !failed_;
}

bool StreamedOutput::commit(std::string& error, bool replace) {
  if (toStdout()) {
    const bool flushed = std::fflush(stdout) == 0 && !failed_;
    if (!flushed) error = "stdout: cannot write: " + std::string(std::strerror(errno));
    file_ = nullptr;
    return flushed;
  }
  bool written = !failed_ && fileFlushToDisk(file_);
  // Saved now because fclose may change errno before the message is built.
  const int writeError = errno;
  // fclose stands first so that the file is closed even when an earlier step failed.
  written = std::fclose(file_) == 0 && written;
  file_ = nullptr;
  // Without `replace` the name is taken only while it is free: nothing made meanwhile is replaced.
  if (written && (replace ? fileRenameReplacing(temporary_, path_) : fileRenameIfFree(temporary_, path_))) return true;
  // If written is still true, the rename failed and errno is its own; otherwise the saved value
  // applies.
  error = path_ + ": cannot write: " + std::strerror(written ? errno : writeError);
  std::remove(temporary_.c_str());
  return false;
}

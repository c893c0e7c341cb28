/*
 * Collects output other than stdout in a temporary file and gives it the target's name at the end.
 * Calls go open, then write and patch, then commit; file_ stays set until commit, so the
 * destructor can tell an abandoned output and remove it. The first failed write or patch sets
 * failed_, which makes later ones return false and commit fail.
 */
#include "streamed_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

StreamedOutput::~StreamedOutput() {
  if (file_ && !toStdout()) {
    std::fclose(file_);
    unlink(temporary_.c_str());
  }
}

bool StreamedOutput::open(const std::string& path, std::string& error) {
  path_ = path;
  if (toStdout()) {
    file_ = stdout;
    return true;
  }
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = path + ": is a folder";
    return false;
  }
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // The same folder keeps link and rename within one filesystem, which both require. mkstemp then
  // fills in the Xs in place, so temporary_ holds the real name.
  temporary_ = (folder / ("." + target.filename().string() + ".partial-XXXXXX")).string();
  const int descriptor = mkstemp(temporary_.data());
  if (descriptor < 0) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; an output is as readable as any file the user makes.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so the old value goes straight back; 022 gives mode
  // 0644.
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  file_ = fdopen(descriptor, "wb");
  if (!file_) {
    error = path + ": cannot write: " + std::strerror(errno);
    close(descriptor);
    unlink(temporary_.c_str());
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
  // Remembered so that the next write goes on at the end, not after the patch.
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
  bool written = !failed_ && std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
  // Saved before fclose can change errno, so a failed flush keeps its own reason.
  const int writeError = errno;
  // fclose stands first so that it runs even after a failure.
  written = std::fclose(file_) == 0 && written;
  file_ = nullptr;
  // A hard link takes the name only while it is free: nothing made meanwhile is replaced.
  if (written && !replace && link(temporary_.c_str(), path_.c_str()) == 0) {
    unlink(temporary_.c_str());
    return true;
  }
  if (written && replace && std::rename(temporary_.c_str(), path_.c_str()) == 0) return true;
  error = path_ + ": cannot write: " + std::strerror(written ? errno : writeError);
  unlink(temporary_.c_str());
  return false;
}

/*
 * Reads input files whole into memory and puts output files in place by way of temporary ones,
 * with the reason for a failure left in `error`. A writer takes each PendingFile through begin,
 * write and commit; writeOutputFiles begins and writes the whole set before it commits the first.
 * outputAllowed is the check on names that comes before. writeOutputFiles runs it itself, while
 * writeOutputFile does not, so a caller of the latter has to ask first.
 */
#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

bool readInputFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  InputFile file;
  const char* why = nullptr;
  if (!inputFileOpen(path.c_str(), file, &why)) {
    error = path + ": cannot open: " + why;
    return false;
  }
  bytes.clear();
  // Exactly 256 MB still passes. The shift by 20 turns the limit of 268435456 bytes back into the
  // 256 of the message.
  if (static_cast<std::uintmax_t>(file.size) > inputMaxBytes) {
    inputFileClose(file);
    error = path + ": larger than " + std::to_string(inputMaxBytes >> 20) + " MB";
    return false;
  }
  // The size is what fstat said; a file that grows meanwhile is read as far as that.
  bytes.resize(static_cast<std::size_t>(file.size));
  const std::int64_t got = inputFileRead(file, 0, bytes.data(), file.size);
  // Saved before the close, which may set errno itself and so spoil the reason.
  const int readError = errno;
  inputFileClose(file);
  if (got < 0) {
    error = path + ": cannot read: " + std::strerror(readError);
    return false;
  }
  // After a short read the buffer shrinks to what arrived, so no zero bytes from the first resize
  // are taken for file content.
  bytes.resize(static_cast<std::size_t>(got));
  return true;
}

bool outputAllowed(const std::string& output, const std::vector<std::string>& inputs, bool force, std::string& error) {
  std::error_code code;
  // symlink_status looks at a link itself: a link whose target is gone still counts as existing
  // below, and is refused without `force`.
  const fs::file_status status = fs::symlink_status(pathFromText(output), code);
  if (fs::is_directory(status)) {
    error = output + ": is a folder";
    return false;
  }
  FileIdentity target;
  // Compared before `force` is looked at, so --force cannot lift this refusal.
  if (fileIdentity(output.c_str(), target)) {
    for (const std::string& input : inputs) {
      FileIdentity source;
      if (fileIdentity(input.c_str(), source) && source == target) {
        // The same name, however its separators are written (Windows joins a folder's entries with "\\").
        const bool sameName = pathFromText(input).lexically_normal() == pathFromText(output).lexically_normal();
        error = output + ": is " + (sameName ? "an input" : "the same file as the input " + input) +
                " of this command; it is never overwritten";
        return false;
      }
    }
  }
  if (!force && fs::exists(status)) {
    error = output + ": exists already (--force overwrites it)";
    return false;
  }
  return true;
}

bool writeOutputFile(const std::string& output, const std::vector<std::uint8_t>& bytes, bool force, std::string& error) {
  return writeOutputFile(output, bytes.data(), bytes.size(), force, error);
}

bool writeOutputFile(const std::string& output, const std::uint8_t* bytes, std::size_t size, bool force,
                     std::string& error) {
  PendingFile file;
  const char* why = nullptr;
  if (!pendingFileBegin(output.c_str(), file, &why)) {
    error = output + ": cannot write: " + why;
    return false;
  }
  pendingFileWrite(file, bytes, static_cast<std::int64_t>(size));
  if (!pendingFileCommit(file, force, &why)) {
    error = output + ": cannot write: " + why;
    return false;
  }
  return true;
}

bool writeOutputFiles(const std::string& folder, const std::vector<OutputFile>& files, bool force,
                      const std::vector<std::string>& inputs, std::string& error) {
  std::error_code code;
  const fs::path base = pathFromText(folder);
  // Kept for `abandon`, which may remove only a folder made by this call.
  const bool folderExisted = fs::exists(base, code);
  if (folderExisted && !fs::is_directory(base, code)) {
    error = folder + ": exists and is not a folder";
    return false;
  }
  for (const OutputFile& f : files)
    if (!outputAllowed(textFromPath(base / pathFromText(f.name)), inputs, force, error)) return false;
  if (!folderExisted && !fs::create_directories(base, code)) {
    error = folder + ": cannot make the folder: " + code.message();
    return false;
  }
  std::vector<PendingFile> pending(files.size());
  // `from` is 0 while nothing is committed, and i + 1 after commit i failed, so files already in
  // place are not touched. When begin fails at file 2 of 5, all five are passed on, so
  // pendingFileAbandon has to accept entries that were never begun.
  const auto abandon = [&](std::size_t from) {
    for (std::size_t i = from; i < pending.size(); ++i) pendingFileAbandon(pending[i]);
    if (!folderExisted) fs::remove(base, code);  // only when it is empty, as we made it
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string target = textFromPath(base / pathFromText(files[i].name));
    const char* why = nullptr;
    if (!pendingFileBegin(target.c_str(), pending[i], &why)) {
      error = target + ": cannot write: " + why;
      abandon(0);
      return false;
    }
    pendingFileWrite(pending[i], files[i].bytes.data(), static_cast<std::int64_t>(files[i].bytes.size()));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const char* why = nullptr;
    if (!pendingFileCommit(pending[i], force, &why)) {
      // A full disk, or a file made under the name meanwhile: what is in place stays.
      error = textFromPath(base / pathFromText(files[i].name)) + ": cannot write: " + why;
      abandon(i + 1);
      return false;
    }
  }
  return true;
}

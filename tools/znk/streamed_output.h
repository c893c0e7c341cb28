// An output file written piece by piece as it is made, yet atomically: the pieces go to a temporary
// file beside the target (mkstemp), which is flushed to disk and renamed over the target only by
// commit(). An output of "-" is stdout, written straight through; it cannot be patched.
//
//   StreamedOutput out;
//   if (!out.open("song.wav", error)) return fail(error);
//   out.write(header, 44); ... out.write(block, n); ...
//   out.patch(4, sizeBytes, 4);          // files only
//   if (!out.commit(error)) return fail(error);   // an output never committed is removed
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class StreamedOutput {
 public:
  StreamedOutput() = default;
  StreamedOutput(const StreamedOutput&) = delete;
  StreamedOutput& operator=(const StreamedOutput&) = delete;
  ~StreamedOutput();

  bool open(const std::string& path, std::string& error);
  bool toStdout() const { return path_ == "-"; }
  bool write(const void* bytes, std::size_t size);
  // Overwrites bytes already written, at offset from the start; files only.
  bool patch(long offset, const void* bytes, std::size_t size);
  // With `replace` off, a file that appeared under the name meanwhile stays and the commit fails.
  bool commit(std::string& error, bool replace = true);

 private:
  std::string path_, temporary_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

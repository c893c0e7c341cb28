/*
 * Captures stderr into a temporary file and hands the text back, through gtest natively and
 * through emscripten's file table in the browser build. There capturePath links the two calls:
 * captureStderr sets it, capturedStderr reads the file and clears it, and a call out of turn
 * aborts the program.
 */
#include "support/captured_stderr.h"

#include <gtest/gtest.h>

#ifndef __EMSCRIPTEN__

void captureStderr() { testing::internal::CaptureStderr(); }

std::string capturedStderr() { return testing::internal::GetCapturedStderr(); }

#else

#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Empty means that no capture is running.
std::string capturePath;

}  // namespace

void captureStderr() {
  if (!capturePath.empty()) {
    std::fprintf(stderr, "captureStderr: stderr is already being captured\n");
    std::abort();
  }
  std::string name = (std::filesystem::temp_directory_path() / "zunk-stderr.XXXXXX").string();
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    std::fprintf(stderr, "captureStderr: no temporary file for %s\n", name.c_str());
    std::abort();
  }
  // Only the name is needed from here on, as the script below opens the file again by its path.
  close(descriptor);
  capturePath = name;
  // Pushes out text buffered before the capture, which would otherwise end up in the file.
  std::fflush(nullptr);
  // The file table lives on the main thread, where the tests' file calls are carried out; the test
  // itself runs on a thread of its own (PROXY_TO_PTHREAD).
  MAIN_THREAD_EM_ASM(
      {
        var capture = FS.open(UTF8ToString($0), 577 /* O_WRONLY | O_CREAT | O_TRUNC */);
        Module.uncapturedStderr = FS.streams[2];
        FS.closeStream(capture.fd);
        capture.fd = 2;
        FS.streams[2] = capture;
      },
      capturePath.c_str());
}

std::string capturedStderr() {
  if (capturePath.empty()) {
    std::fprintf(stderr, "capturedStderr: stderr is not being captured\n");
    std::abort();
  }
  // Buffered text must reach the file before its stream is closed.
  std::fflush(nullptr);
  MAIN_THREAD_EM_ASM({
    FS.close(FS.streams[2]);
    FS.streams[2] = Module.uncapturedStderr;
    Module.uncapturedStderr = null;
  });
  std::ifstream file(capturePath, std::ios::binary);
  std::string said{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  file.close();
  std::filesystem::remove(capturePath);
  capturePath.clear();
  return said;
}

#endif

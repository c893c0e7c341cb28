// Standard streams on Windows (see standard_streams.h). A GUI program started from a command prompt
// has no standard handles unless they were redirected; it may attach to the prompt's console and
// write to it through CONOUT$, the console's screen buffer. Its stdout and stderr cannot be pointed
// there afterwards (they have no descriptor to reopen), so the console gets streams of its own.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <initializer_list>

#include "platform/standard_streams.h"

namespace {

bool attached = false;
StandardStreams opened = {nullptr, nullptr};

// A handle the program was given: a file, a pipe or a console. A GUI program's missing handles
// are null; a handle inherited but since closed is of no type.
bool given(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A stream on the console, unbuffered as a console stream is, or null. Opened for reading too:
// wine refuses CONOUT$ for writing alone.
std::FILE* consoleStream() {
  const HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return nullptr;
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
  if (descriptor < 0) {
    CloseHandle(console);
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, "w");
  if (!stream) {
    _close(descriptor);
    return nullptr;
  }
  std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

}  // namespace

StandardStreams standardStreamsConnect() {
  const bool output = given(STD_OUTPUT_HANDLE), error = given(STD_ERROR_HANDLE);
  if (output && error) return {stdout, stderr};
  // Started from the desktop there is no parent console, and nowhere to print. "Access denied" is
  // a console the program has already (wine gives a GUI program its parent's).
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return {stdout, stderr};
  attached = true;
  if (!output) opened.output = consoleStream();
  if (!error) opened.error = consoleStream();
  return {opened.output ? opened.output : stdout, opened.error ? opened.error : stderr};
}

void standardStreamsRelease() {
  for (std::FILE* stream : {opened.output, opened.error})
    if (stream) std::fclose(stream);
  opened = {nullptr, nullptr};
  if (attached) FreeConsole();
  attached = false;
}

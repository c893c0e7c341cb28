// Messages a user must see, on Windows: the line on the stream, and a message box when the stream
// leads nowhere (see user_message.h). The text is UTF-8; the box is asked for in UTF-16.
#include <windows.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/user_message.h"

namespace {

// stdout and stderr lead somewhere only when the program was given a handle for them: a GUI
// program started from Explorer has none (null, or of no type once closed).
bool readBySomeone(std::FILE* stream) {
  if (stream != stdout && stream != stderr) return true;
  const HANDLE handle = GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

std::wstring wideText(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
  wide.resize(static_cast<std::size_t>(size - 1));
  return wide;
}

}  // namespace

void userMessage(std::FILE* stream, const char* format, ...) {
  char line[2048];
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  std::fprintf(stream, "%s\n", line);
  std::fflush(stream);
  if (readBySomeone(stream)) return;
  // "zunk: " starts every message; the box's caption says whose it is instead.
  const char* text = std::strncmp(line, "zunk: ", 6) == 0 ? line + 6 : line;
  MessageBoxW(nullptr, wideText(text).c_str(), L"ZUNK!", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// Runs a program as a command prompt runs it, and writes what it showed to a file: a console of its
// own for the program to find, and the program started with no standard handles (a GUI program
// started from a prompt), or with a file for its output and errors (`> FILE 2>&1`).
//
//   console_probe console|redirected OUT.txt PROGRAM [ARGUMENTS...]
//
// OUT.txt gets the console's lines, trailing blanks cut, then, for `redirected`, a line "--- file"
// and the file's text. The probe's status is the program's.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The console's screen buffer, line by line.
std::string consoleText() {
  const HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  std::string text;
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return "(no console)\n";
  const SHORT width = info.dwSize.X;
  std::string line(static_cast<std::size_t>(width), ' ');
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    DWORD read = 0;
    ReadConsoleOutputCharacterA(screen, line.data(), static_cast<DWORD>(width), {0, row}, &read);
    std::string shown = line.substr(0, read);
    shown.erase(shown.find_last_not_of(' ') + 1);
    text += shown + "\n";
  }
  CloseHandle(screen);
  // The last line is where the cursor stands: empty after a program's last newline.
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) text.pop_back();
  if (text == "\n") text.clear();
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (std::strcmp(argv[1], "console") != 0 && std::strcmp(argv[1], "redirected") != 0)) {
    std::fprintf(stderr, "usage: console_probe console|redirected OUT.txt PROGRAM [ARGUMENTS...]\n");
    return 64;
  }
  const bool redirected = std::strcmp(argv[1], "redirected") == 0;
  const std::string report = argv[2], file = report + ".out";
  std::string line;
  for (int i = 3; i < argc; ++i) line += std::string(i > 3 ? " " : "") + "\"" + argv[i] + "\"";

  // A fresh console, empty, whatever the probe was started with.
  FreeConsole();
  if (!AllocConsole()) return 65;
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;  // null handles: what a GUI program started from a prompt has
  HANDLE output = nullptr;
  if (redirected) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    output = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE) return 66;
    start.hStdOutput = start.hStdError = output;
  }
  PROCESS_INFORMATION process;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, redirected, 0, nullptr, nullptr, &start, &process)) return 67;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  if (output) CloseHandle(output);

  std::string text = consoleText();
  if (redirected) {
    text += "--- file\n";
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
      char block[4096];
      for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
      std::fclose(in);
    }
  }
  std::FILE* out = std::fopen(report.c_str(), "wb");
  if (!out) return 68;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  return static_cast<int>(status);
}

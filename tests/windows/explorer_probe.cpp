// Starts a program as Explorer starts it on a double-click, a drag onto it or a file's "Open with":
// from a program without a console, with no standard handles, in a working folder of its own.
//
//   explorer_probe [--set NAME=VALUE]... FOLDER PROGRAM [ARGUMENTS...]
//
// --set puts a variable in the program's environment (wine sets some, APPDATA for one, itself
// over what the probe's own environment says). The probe's status is the program's; 64 and up are the probe's own failures. Paths are UTF-8.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "probe_text.h"

int main(int argc, char** argv) {
  int first = 1;
  for (; first + 1 < argc && std::strcmp(argv[first], "--set") == 0; first += 2) {
    const std::wstring setting = wide(argv[first + 1]);
    const std::size_t equals = setting.find(L'=');
    if (equals == std::wstring::npos) return 64;
    SetEnvironmentVariableW(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str());
  }
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: explorer_probe [--set NAME=VALUE]... FOLDER PROGRAM [ARGUMENTS...]\n");
    return 64;
  }
  const std::wstring folder = wide(argv[first]);
  std::wstring line;
  for (int i = first + 1; i < argc; ++i) line += std::wstring(i > first + 1 ? L" " : L"") + L"\"" + wide(argv[i]) + L"\"";
  // Explorer has no console for the program to find, and hands it no handles.
  FreeConsole();
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &start, &process))
    return 65;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}

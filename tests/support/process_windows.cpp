// Running programs and setting the environment on Windows.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "support/environment.h"
#include "support/run_program.h"

namespace {

// One argument as the C library's command-line parser reads it back: quoted, with backslashes
// doubled only where they precede a quote.
void appendQuoted(std::string& line, const std::string& argument) {
  line += '"';
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, '\\');
  line += '"';
}

// Output goes to temporary files that vanish when closed, so a chatty program can never block on a
// full pipe.
HANDLE temporaryFile() {
  char folder[MAX_PATH + 1], name[MAX_PATH + 1];
  if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "znk", 0, name)) return INVALID_HANDLE_VALUE;
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// The text as the program meant it: the C library writes each "\n" of a text stream as "\r\n".
std::string readAll(HANDLE file) {
  std::string text;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char block[4096];
  DWORD got;
  while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) text.append(block, got);
  CloseHandle(file);
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lines += text[i];
  return lines;
}

}  // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  ProgramResult result;
  HANDLE out = temporaryFile(), err = temporaryFile();
  if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "runProgram: no temporary file for %s's output (error %lu)\n", program.c_str(), GetLastError());
    return result;
  }
  std::string line;
  appendQuoted(line, program);
  for (const std::string& a : arguments) {
    line += ' ';
    appendQuoted(line, a);
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  // Under wine a start can fail now and then while many tests start programs at once; a second try
  // tells such a moment from a program that cannot start, which is said with its error.
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(100);
    started = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  }
  if (!started) std::fprintf(stderr, "runProgram: %s cannot be started (error %lu)\n", program.c_str(), GetLastError());
  if (started) {
    DWORD status = 0;
    if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &status))
      result.status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  result.out = readAll(out);
  result.err = readAll(err);
  return result;
}

// Windows has no pseudo-terminal a test could hand a program as its stdout.
ProgramResult runProgramOnTerminal(const std::string&, const std::vector<std::string>&) { return ProgramResult(); }

std::string withForwardSlashes(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

void setEnvironment(const char* name, const char* value) {
  _putenv_s(name, value);
  SetEnvironmentVariableA(name, value);
}

void clearEnvironment(const char* name) {
  _putenv_s(name, "");
  SetEnvironmentVariableA(name, nullptr);
}

// Running programs and setting the environment on Linux and other POSIX systems.
#include "support/environment.h"
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Output goes to unlinked temporary files, so a chatty program can never block on a full pipe.
int temporaryFile() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zunk-output-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd >= 0) unlink(pattern.c_str());
  return fd;
}

std::string readAll(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char block[4096];
  ssize_t got;
  while ((got = read(fd, block, sizeof block)) > 0) text.append(block, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Starts the program with the given descriptors as its stdout and stderr.
pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments, int out, int err) {
  std::vector<char*> argv = argumentVector(program, arguments);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

int exitStatus(pid_t child) {
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

}  // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  ProgramResult result;
  const int out = temporaryFile(), err = temporaryFile();
  if (out < 0 || err < 0) return result;
  result.status = exitStatus(startProgram(program, arguments, out, err));
  result.out = readAll(out);
  result.err = readAll(err);
  return result;
}

ProgramResult runProgramOnTerminal(const std::string& program, const std::vector<std::string>& arguments) {
  ProgramResult result;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
  fcntl(master, F_SETFD, FD_CLOEXEC);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  const int err = temporaryFile();
  if (terminal < 0 || err < 0) return result;
  const pid_t child = startProgram(program, arguments, terminal, err);
  close(terminal);
  // A terminal holds only a little; read it until the program has closed its side (EIO then).
  char block[4096];
  ssize_t got;
  while ((got = read(master, block, sizeof block)) > 0) result.out.append(block, static_cast<std::size_t>(got));
  close(master);
  result.status = exitStatus(child);
  result.err = readAll(err);
  return result;
}

std::string withForwardSlashes(std::string text) { return text; }

void setEnvironment(const char* name, const char* value) { setenv(name, value, 1); }

void clearEnvironment(const char* name) { unsetenv(name); }

/*
 * Runs a program as a child process with stdout and stderr sent to two temporary files, waits for
 * it to end, and only then reads both files back.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Output goes to unlinked temporary files, so a chatty program can never block on a full pipe.
int temporaryFile() {
  char pattern[] = "/tmp/zunk-output-XXXXXX";
  const int fd = mkstemp(pattern);
  // The name goes at once, but the file lives until its last descriptor is closed.
  if (fd >= 0) unlink(pattern);
  return fd;
}

std::string readAll(int fd) {
  std::string text;
  // The child's duplicated descriptors share this file offset, so it stands after the output until
  // rewound.
  lseek(fd, 0, SEEK_SET);
  char block[4096];
  ssize_t got;
  while ((got = read(fd, block, sizeof block)) > 0) text.append(block, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

}  // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  ProgramResult result;
  const int out = temporaryFile(), err = temporaryFile();
  if (out < 0 || err < 0) return result;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; the caller then sees status 127. A program killed by a signal
    // leaves -1.
    _exit(127);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = readAll(out);
  result.err = readAll(err);
  return result;
}

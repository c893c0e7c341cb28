/*
 * Runs dbus-daemon as a child process, reads its address through a pipe into the environment, and
 * undoes both in stop.
 */
#include "support/private_bus.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

bool PrivateBus::start() {
  if (access("/usr/bin/dbus-daemon", X_OK) != 0) {
    problem = "no dbus-daemon (package dbus)";
    return false;
  }
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    problem = "no pipe";
    return false;
  }
  daemon = fork();
  if (daemon == 0) {
    dup2(pipeEnds[1], 1);
    close(pipeEnds[0]);
    execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent holds a write end, the read below would never reach end of file if the daemon
  // died silently.
  close(pipeEnds[1]);
  // It prints its address once it listens.
  std::string address;
  char c = 0;
  while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') address += c;
  close(pipeEnds[0]);
  if (address.empty()) {
    problem = "dbus-daemon printed no address";
    return false;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  return true;
}

void PrivateBus::stop() {
  // False after a failed fork or an earlier stop; kill with -1 would signal every permitted
  // process.
  if (daemon > 0) {
    kill(daemon, SIGTERM);
    waitpid(daemon, nullptr, 0);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  daemon = -1;
}

// Quit signals on POSIX systems (see quit_signals.h). A watched child tells the parent who it is
// through a pipe, written by the child itself right after fork (pthread_atfork), so that the
// signal handler can read it and kill that child without any call that is unsafe in a handler.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/quit_signals.h"

namespace {

volatile sig_atomic_t caught = 0;
volatile sig_atomic_t caughtWhileWatching = 0;
volatile sig_atomic_t watching = 0;
int childrenPipe[2] = {-1, -1};  // what watched children write their process ids to
bool forkHookSet = false;

void killWatchedChildren() {
  if (!watching || childrenPipe[0] < 0) return;
  const int saved = errno;
  pid_t child;
  while (read(childrenPipe[0], &child, sizeof child) == static_cast<ssize_t>(sizeof child))
    if (child > 0) kill(child, SIGKILL);
  errno = saved;
}

void noteSignal(int) {
  caught = 1;
  if (watching) caughtWhileWatching = 1;
  killWatchedChildren();
}

// In each child forked while watching: say who it is. write() is safe after a fork.
void childForked() {
  if (!watching || childrenPipe[1] < 0) return;
  const pid_t self = getpid();
  (void)!write(childrenPipe[1], &self, sizeof self);
}

// The signals a user can send (kill, a terminal, a timer) that end the process by default.
std::vector<int> quitSignals() {
  std::vector<int> numbers = {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};
#ifdef SIGIO
  numbers.push_back(SIGIO);
#endif
#ifdef SIGPWR
  numbers.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  numbers.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
#endif
  return numbers;
}

void catchSignal(int number, int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(number, &action, previous);
}

struct sigaction previousTerminate {}, previousInterrupt {};

}  // namespace

void quitSignalsCatch() {
  for (int number : quitSignals()) {
    struct sigaction previous {};
    if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    catchSignal(number, SA_RESTART, nullptr);
  }
}

bool quitSignalCaught() {
  if (!caught) return false;
  caught = 0;
  return true;
}

bool quitSignalsWatchChildren() {
  if (childrenPipe[0] < 0 && pipe2(childrenPipe, O_CLOEXEC | O_NONBLOCK) != 0) childrenPipe[0] = childrenPipe[1] = -1;
  if (!forkHookSet) forkHookSet = pthread_atfork(nullptr, nullptr, childForked) == 0;
  caughtWhileWatching = 0;
  watching = 1;
  // SIGTERM and SIGINT too, which SDL (or nobody) handles otherwise; one ignored at start stays so.
  for (auto [number, previous] : {std::pair{SIGTERM, &previousTerminate}, std::pair{SIGINT, &previousInterrupt}}) {
    sigaction(number, nullptr, previous);
    if (previous->sa_handler != SIG_IGN) catchSignal(number, SA_RESTART, previous);
  }
  if (caught) caughtWhileWatching = 1;
  return !caught;
}

bool quitSignalsStopWatching() {
  sigaction(SIGTERM, &previousTerminate, nullptr);
  sigaction(SIGINT, &previousInterrupt, nullptr);
  watching = 0;
  // Children that ended meanwhile leave their ids behind: the pipe is emptied for the next watch.
  pid_t child;
  while (childrenPipe[0] >= 0 && read(childrenPipe[0], &child, sizeof child) > 0) {
  }
  return caughtWhileWatching != 0;
}

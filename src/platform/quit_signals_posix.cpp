// Quit signals on POSIX systems (see quit_signals.h). A watched child tells the parent who it is
// through a pipe, written by the child itself right after fork (pthread_atfork), so that the
// signal handler can read it and kill that child without any call that is unsafe in a handler. The
// handler wakes the guard thread through another pipe; the guard gives the program its grace and
// then ends it by force.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/last_resort.h"
#include "platform/quit_signals.h"

namespace {

volatile sig_atomic_t caught = 0;
volatile sig_atomic_t caughtWhileWatching = 0;
volatile sig_atomic_t watching = 0;
int childrenPipe[2] = {-1, -1};  // what watched children write their process ids to
bool forkHookSet = false;
int guardPipe[2] = {-1, -1};  // a byte for each quit signal, read by the guard thread
pid_t owner = 0;              // the player's process: a forked child's signals are its own
bool caughtOnce = false;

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
  const int saved = errno;
  const char one = 1;
  if (guardPipe[1] >= 0 && getpid() == owner) (void)!write(guardPipe[1], &one, 1);
  errno = saved;
}

std::int64_t nowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The guard: asleep until the first quit signal, then the program's grace, then the end by force.
// It takes no signal itself, so that they interrupt the program's own waits.
void* standGuard(void*) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  pollfd signalled{guardPipe[0], POLLIN, 0};
  while (poll(&signalled, 1, -1) <= 0) {
  }
  const std::int64_t deadline = nowMilliseconds() + quitSignalsGraceMilliseconds;
  for (std::int64_t left = quitSignalsGraceMilliseconds; left > 0; left = deadline - nowMilliseconds()) {
    const timespec pause{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000};
    nanosleep(&pause, nullptr);
  }
  static const char words[] = "zunk: not ended 2 s after a quit signal (stuck in a call that does not return); ending by force\n";
  (void)!write(STDERR_FILENO, words, sizeof words - 1);
  lastResortEnd();
}

void startGuard() {
  if (pipe2(guardPipe, O_CLOEXEC) != 0) {
    guardPipe[0] = guardPipe[1] = -1;
    return;
  }
  fcntl(guardPipe[1], F_SETFL, O_NONBLOCK);  // a handler never waits on a full pipe
  pthread_t guard;
  if (pthread_create(&guard, nullptr, standGuard, nullptr) != 0) {
    close(guardPipe[0]);
    close(guardPipe[1]);
    guardPipe[0] = guardPipe[1] = -1;
    return;
  }
  pthread_detach(guard);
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
  if (caughtOnce) return;
  caughtOnce = true;
  owner = getpid();
  startGuard();
  std::vector<int> numbers = quitSignals();
  numbers.push_back(SIGTERM);
  numbers.push_back(SIGINT);
  for (int number : numbers) {
    struct sigaction previous {};
    if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    catchSignal(number, SA_RESTART, nullptr);
  }
}

bool quitSignalCaught() {
  if (!caught) return false;
  // A second signal that lands before this store merges with the one being reported, so both give
  // a single true.
  caught = 0;
  return true;
}

bool quitSignalsWatchChildren() {
  if (childrenPipe[0] < 0 && pipe2(childrenPipe, O_CLOEXEC | O_NONBLOCK) != 0) childrenPipe[0] = childrenPipe[1] = -1;
  if (!forkHookSet) forkHookSet = pthread_atfork(nullptr, nullptr, childForked) == 0;
  caughtWhileWatching = 0;
  watching = 1;
  // SIGTERM and SIGINT too, where quitSignalsCatch has not taken them already; one ignored at start
  // stays so.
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

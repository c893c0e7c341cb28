// Quit signals on POSIX systems (see quit_signals.h).
#include <signal.h>

#include <initializer_list>

#include "platform/quit_signals.h"

namespace {

volatile sig_atomic_t caught = 0;

void noteSignal(int) { caught = 1; }

}  // namespace

void quitSignalsCatch() {
  for (int number : {SIGHUP, SIGQUIT}) {
    struct sigaction previous {};
    if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls that the handler interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
  }
}

bool quitSignalCaught() {
  if (!caught) return false;
  // A second signal that lands before this store merges with the one being reported, so both give
  // a single true.
  caught = 0;
  return true;
}

/*
 * Keeps a fixed table of functions, which the first thread to end the process runs.
 */
#include "platform/last_resort.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

void (*work[lastResortMostWork])() = {};
std::atomic<int> workCount{0};
std::atomic<bool> ending{false};

}  // namespace

void lastResortAdd(void (*more)()) {
  const int at = workCount.load();
  if (!more || at >= lastResortMostWork) return;
  work[at] = more;
  // Raised only after the slot is filled, so an ending thread never calls an empty one.
  workCount.store(at + 1);
}

void lastResortEnd() {
  if (!ending.exchange(true)) {
    for (int i = 0; i < workCount.load(); ++i) work[i]();
    // Skips atexit handlers and static destructors.
    std::_Exit(0);
  }
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

#include "audio/sid_watchdog.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

// libsidplay1's emulated C64 RAM (65536 + 256 bytes), from which its interpreter fetches every
// opcode and pops every return address; exported by the library, not declared by its headers.
extern unsigned char* c64mem1;

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char opcodeRts = 0x60;
constexpr std::size_t emulatedRamBytes = 65536;

struct Watchdog {
  std::mutex lock;
  std::condition_variable wake;
  std::thread thread;
  bool stopping = false;
  bool armed = false;
  bool tripped = false;
  bool idle = false;           // waiting for an arm, with no deadline to wake it
  Clock::time_point waitingUntil;  // otherwise, the deadline it sleeps until
  std::uint64_t call = 0;  // counts the arms, so that a flood never outlasts the call it was for
  Clock::time_point deadline;

  ~Watchdog() {
    {
      std::lock_guard<std::mutex> held(lock);
      stopping = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
  }
};

Watchdog& watchdog() {
  static Watchdog instance;
  return instance;
}

// RTS everywhere, the stack included: each RTS pops two bytes, so within 128 of them the stack runs
// past its top, which is where the interpreter stops. The emulated code may still write a byte or two
// between two floods, so the flood goes on until the call has returned.
//
// This writes memory that the program's thread is running on, without synchronisation: a last resort
// for code that would otherwise never return. The interpreter (compiled elsewhere) fetches every
// opcode afresh through a pointer, so it sees the bytes; the stores are volatile byte stores so that
// none is merged away, and kept from ThreadSanitizer, which would rightly call them a race.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("thread")))
#endif
void floodWithReturns() {
  volatile unsigned char* ram = c64mem1;
  if (!ram) return;
  for (std::size_t i = 0; i < emulatedRamBytes; ++i) ram[i] = opcodeRts;
}

void watch() {
  Watchdog& w = watchdog();
  std::unique_lock<std::mutex> held(w.lock);
  while (!w.stopping) {
    if (!w.armed) {
      w.idle = true;
      w.wake.wait(held);
      w.idle = false;
      continue;
    }
    if (Clock::now() < w.deadline) {
      w.waitingUntil = w.deadline;
      w.wake.wait_until(held, w.waitingUntil);
      continue;
    }
    // The flood runs under the lock, so that once the call has been disarmed none is under way.
    w.tripped = true;
    const std::uint64_t call = w.call;
    while (w.armed && w.call == call && !w.stopping) {
      floodWithReturns();
      held.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      held.lock();
    }
  }
}

}  // namespace

void sidWatchdogArm(std::int32_t milliseconds) {
  Watchdog& w = watchdog();
  bool wakeNeeded = false;
  {
    std::lock_guard<std::mutex> held(w.lock);
    w.armed = true;
    w.tripped = false;
    ++w.call;
    w.deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    if (!w.thread.joinable()) w.thread = std::thread(watch);
    // A watchdog already asleep until an earlier deadline wakes then and finds the new one; only an
    // idle one, or one asleep past the new deadline, needs waking. So one block after another costs
    // an uncontended lock, not a wake-up of another thread.
    wakeNeeded = w.idle || w.deadline < w.waitingUntil;
  }
  if (wakeNeeded) w.wake.notify_one();
}

bool sidWatchdogDisarm() {
  Watchdog& w = watchdog();
  std::lock_guard<std::mutex> held(w.lock);
  w.armed = false;
  return w.tripped;
}

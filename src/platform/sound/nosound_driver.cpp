// "No sound": a thread that runs the mixer at real-time pace and throws the frames away, so that
// streams drain and modules advance as they would on a device.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/sound/driver.h"
#include "platform/sound/mixer.h"

namespace {

constexpr int mixingRate = 44100;

constexpr int blockFrames = soundPeriodFrames;
// A device holds a few periods; a thread this late would have let it run dry.
constexpr int lateBlocks = 3;

std::atomic<bool> running{false};

// Stops the thread if the process ends while it runs (a lost display makes Xlib call exit): a
// std::thread still running at its destruction would abort the process instead.
struct Worker {
  std::thread thread;
  ~Worker() {
    running.store(false, std::memory_order_relaxed);
    if (thread.joinable()) thread.join();
  }
};
Worker worker;
std::int16_t block[blockFrames * 2];

void run(int rate) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  std::int64_t blocks = 0;
  const auto deadlineOf = [&](std::int64_t count) {
    return start + std::chrono::nanoseconds(count * blockFrames * 1'000'000'000LL / rate);
  };
  while (running.load(std::memory_order_relaxed)) {
    mixerRender(block, blockFrames);
    ++blocks;
    const auto now = Clock::now();
    if (now > deadlineOf(blocks + lateBlocks)) {
      mixerCountDeviceUnderrun();
      start = now;
      blocks = 0;
    }
    std::this_thread::sleep_until(deadlineOf(blocks));
  }
}

bool openDriver(const char*, int* rate, const char**) {
  *rate = mixingRate;
  return true;
}

bool startDriver(int rate) {
  if (!running.exchange(true)) worker.thread = std::thread(run, rate);
  return true;
}

// The thread has ended when it returns.
void stopDriver() {
  if (running.exchange(false)) worker.thread.join();
}

void closeDriver() {}

}  // namespace

const SoundDriver nosoundDriver = {"no sound", SoundDriverKind::NoSound, blockFrames, openDriver, startDriver, stopDriver,
                                   closeDriver};

#include "platform/sound/nosound_driver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/sound/mixer.h"

namespace {

constexpr int blockFrames = 1024;  // the period of a typical device
// A device holds a few periods; a thread this late would have let it run dry.
constexpr int lateBlocks = 3;

std::thread worker;
std::atomic<bool> running{false};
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

}  // namespace

void nosoundStart(int rate) {
  if (running.exchange(true)) return;
  worker = std::thread(run, rate);
}

void nosoundStop() {
  if (!running.exchange(false)) return;
  worker.join();
}

bool nosoundRunning() { return running.load(std::memory_order_relaxed); }

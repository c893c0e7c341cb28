// The browser's audio output: the page's AudioWorklet plays what the mixer renders into a ring in
// the program's shared memory. It is the driver `webAudioDriver` (driver.h) of the browser build.
//
// A thread of ours runs the mixer, as SDL's audio thread does on the desktop, a period
// (soundPeriodFrames) at a time like every driver, so that a module sounds as the desktop's and znk
// wav's to the last bit. It keeps the ring a little ahead of the worklet and sleeps on the ring's
// take count, which the worklet bumps after every quantum it plays and notifies once no more than
// two periods are queued, when there is room for the next (web/zunk-audio.js).
// The worklet never waits: when the ring is short it plays silence for the rest of the quantum and
// counts an underrun. The page made the AudioContext when the set-up overlay was clicked (a page
// may start its audio only from a click); the mixing rate is the context's.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/sound/driver.h"
#include "platform/sound/mixer.h"

namespace {

constexpr int lowestRate = 8000;
constexpr int highestRate = 48000;
constexpr std::uint32_t ringFrames = 8192;  // a power of two, so the counts may wrap
constexpr std::uint32_t renderFrames = soundPeriodFrames;
// Two periods at least (46 ms at 44100 Hz, sixteen of the worklet's quanta) and three at most.
constexpr std::uint32_t aheadFrames = 3 * renderFrames;
static_assert(ringFrames % renderFrames == 0 && ringFrames >= aheadFrames, "a period never wraps in the ring");
constexpr double idleWaitMs = 50;

// Shared with the worklet, which reads it by these offsets: 0 open, 4 written, 8 taken,
// 12 underruns, 16 the samples (interleaved 16-bit stereo).
struct SharedRing {
  std::atomic<std::uint32_t> open{0};
  std::atomic<std::uint32_t> written{0};
  std::atomic<std::uint32_t> taken{0};
  std::atomic<std::uint32_t> underruns{0};
  std::int16_t samples[ringFrames * 2] = {};
};
static_assert(sizeof(std::atomic<std::uint32_t>) == 4, "the worklet reads the counts as 32-bit words");

SharedRing ring;
std::atomic<bool> running{false};
std::thread mixerThread;

void run() {
  std::uint32_t underrunsSeen = ring.underruns.load();
  while (running.load(std::memory_order_relaxed)) {
    const std::uint32_t written = ring.written.load(std::memory_order_relaxed);
    const std::uint32_t taken = ring.taken.load(std::memory_order_acquire);
    const std::uint32_t underruns = ring.underruns.load(std::memory_order_relaxed);
    for (; underrunsSeen != underruns; ++underrunsSeen) mixerCountDeviceUnderrun();
    if (written - taken + renderFrames > aheadFrames) {
      emscripten_futex_wait(&ring.taken, taken, idleWaitMs);
      continue;
    }
    mixerRender(ring.samples + written % ringFrames * 2, static_cast<int>(renderFrames));
    ring.written.store(written + renderFrames, std::memory_order_release);
  }
}

// Without the page (the unit tests under node) there is no output to open.
// clang-format off
EM_JS(int, pageAudioRate, (), { return typeof ZunkPage === 'undefined' ? 0 : ZunkPage.audioRate(); });
EM_JS(void, pageAudioAttach, (const void* shared, int frames), { ZunkPage.audioAttach(shared, frames); });
// clang-format on

bool openDriver(const char*, int* rate, const char** why) {
  const int contextRate = pageAudioRate();
  if (contextRate == 0) {
    *why = "the page has no audio output";
    return false;
  }
  if (contextRate < lowestRate || contextRate > highestRate) {
    *why = "the browser's output runs at a rate the player does not mix at";
    return false;
  }
  *rate = contextRate;
  pageAudioAttach(&ring, static_cast<int>(ringFrames));
  return true;
}

bool startDriver(int) {
  if (running.exchange(true)) return true;
  ring.written.store(0);
  ring.taken.store(0);
  ring.open.store(1, std::memory_order_release);
  mixerThread = std::thread(run);
  return true;
}

void stopDriver() {
  if (!running.exchange(false)) return;
  ring.open.store(0, std::memory_order_release);
  emscripten_futex_wake(&ring.taken, 1);
  mixerThread.join();
}

void closeDriver() { stopDriver(); }

}  // namespace

const SoundDriver webAudioDriver = {"the browser's audio output", SoundDriverKind::Device, renderFrames, openDriver, startDriver,
                                    stopDriver, closeDriver};

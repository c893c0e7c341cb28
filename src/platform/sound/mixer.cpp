#include "platform/sound/mixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sound/stream_ring.h"

namespace {

// At least a device's period, so that libopenmpt renders each period in one call.
constexpr int chunkFrames = 2048;
constexpr std::uint32_t unitStep = 1u << 16;  // 16.16: one stream sample per output frame

// Order, pattern and row travel as one word so that a reader never sees two positions mixed.
std::uint64_t packPosition(const ModulePosition& position) {
  const auto field = [](std::int32_t value) { return static_cast<std::uint64_t>(std::clamp(value, 0, 0xFFFFF)); };
  return field(position.order) << 40 | field(position.pattern) << 20 | field(position.row);
}

ModulePosition unpackPosition(std::uint64_t packed) {
  return {static_cast<std::int32_t>(packed >> 40 & 0xFFFFF), static_cast<std::int32_t>(packed >> 20 & 0xFFFFF),
          static_cast<std::int32_t>(packed & 0xFFFFF)};
}

struct MusicVoice {
  std::atomic<ModuleData*> module{nullptr};
  std::atomic<bool> paused{false};  // not rendered: it keeps its place, and the mixer puts out silence for it
  std::atomic<int> volume{mixerFullVolume};
  std::atomic<std::uint64_t> position{0};
};

struct StreamSlot {
  std::atomic<bool> playing{false};
  std::atomic<bool> paused{false};  // not read: its samples wait in the ring
  std::atomic<int> volume{mixerFullVolume};
  std::uint32_t step = unitStep;  // written only while the slot is closed and the mixer quiet
  // The mixer's own, reset while the slot is closed.
  std::uint32_t phase = 0;
  std::int16_t previous = 0, next = 0;
  bool dry = false;
  StreamRing ring;
};

std::atomic<int> mixRate{44100};
MusicVoice music;
StreamSlot streams[mixerStreamSlots];
// Odd while a render runs: the program's thread waits on it to take back what it unpublished.
std::atomic<std::uint64_t> renderEpoch{0};
std::atomic<std::uint32_t> streamUnderruns{0};
std::atomic<std::uint32_t> deviceUnderruns{0};
std::atomic<std::uint64_t> framesMixed{0};
std::atomic<bool> probeArmed{false};
std::atomic<std::int64_t> firstSoundNanoseconds{0};

// The mixer thread's working storage.
std::int32_t accumulator[chunkFrames * 2];
std::int16_t moduleScratch[chunkFrames * 2];
std::int16_t streamScratch[chunkFrames];

std::int64_t steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The module to render now: none while it is paused.
ModuleData* audibleModule() { return music.paused.load(std::memory_order_relaxed) ? nullptr : music.module.load(); }

// Starts the chunk's sum: the module's frames at its volume, or silence.
void startWithMusic(int frames, int rate) {
  ModuleData* module = audibleModule();
  int rendered = 0;
  if (module) {
    rendered = moduleRender(module, rate, frames, moduleScratch);
    music.position.store(packPosition(modulePosition(module)), std::memory_order_relaxed);
  }
  const int volume = music.volume.load(std::memory_order_relaxed);
  for (int i = 0; i < rendered * 2; ++i) accumulator[i] = moduleScratch[i] * volume;
  std::fill(accumulator + rendered * 2, accumulator + frames * 2, 0);
}

// Without a stream the module's frames are the output: no sum and no clipping to do.
void musicOnly(std::int16_t* out, int frames, int rate) {
  ModuleData* module = audibleModule();
  int rendered = 0;
  if (module) {
    rendered = moduleRender(module, rate, frames, out);
    music.position.store(packPosition(modulePosition(module)), std::memory_order_relaxed);
    const int volume = music.volume.load(std::memory_order_relaxed);
    if (volume != mixerFullVolume) {
      for (int i = 0; i < rendered * 2; ++i) out[i] = static_cast<std::int16_t>(out[i] * volume >> 6);
    }
  }
  std::fill(out + rendered * 2, out + frames * 2, std::int16_t{0});
}

// Linear interpolation for a stream whose rate is not the mixing rate; returns false when the
// stream ran out of samples.
bool resampleStream(StreamSlot& stream, int frames) {
  bool complete = true;
  for (int i = 0; i < frames; ++i) {
    while (stream.phase >= unitStep) {
      stream.previous = stream.next;
      if (ringRead(stream.ring, &stream.next, 1) == 0) {
        stream.next = 0;
        complete = false;
      }
      stream.phase -= unitStep;
    }
    const std::int64_t difference = stream.next - stream.previous;
    streamScratch[i] = static_cast<std::int16_t>(stream.previous + (difference * stream.phase >> 16));
    stream.phase += stream.step;
  }
  return complete;
}

void addStream(StreamSlot& stream, int frames) {
  if (!stream.playing.load() || stream.paused.load(std::memory_order_relaxed)) return;
  bool complete;
  if (stream.step == unitStep) {
    const auto got = static_cast<int>(ringRead(stream.ring, streamScratch, static_cast<std::uint32_t>(frames)));
    std::fill(streamScratch + got, streamScratch + frames, std::int16_t{0});
    complete = got == frames;
  } else {
    complete = resampleStream(stream, frames);
  }
  // A stream that was never fed is waiting for its first block, not running dry.
  if (!complete && !stream.dry && stream.ring.written.load(std::memory_order_relaxed) > 0) {
    streamUnderruns.fetch_add(1, std::memory_order_relaxed);
  }
  stream.dry = !complete;
  const int volume = stream.volume.load(std::memory_order_relaxed);
  if (volume == 0) return;
  for (int i = 0; i < frames; ++i) {
    const std::int32_t sample = streamScratch[i] * volume;
    accumulator[2 * i] += sample;
    accumulator[2 * i + 1] += sample;
  }
}

void probeFirstSound(const std::int16_t* frames, int frameCount) {
  for (int i = 0; i < frameCount * 2; ++i) {
    if (frames[i] != 0) {
      firstSoundNanoseconds.store(steadyNanoseconds(), std::memory_order_relaxed);
      probeArmed.store(false, std::memory_order_relaxed);
      return;
    }
  }
}

}  // namespace

void mixerReset(int rate) {
  mixerStopModule();
  for (int slot = 0; slot < mixerStreamSlots; ++slot) mixerCloseStream(slot);
  mixRate.store(rate, std::memory_order_relaxed);
  music.volume.store(mixerFullVolume, std::memory_order_relaxed);
  music.position.store(0, std::memory_order_relaxed);
  streamUnderruns.store(0, std::memory_order_relaxed);
  deviceUnderruns.store(0, std::memory_order_relaxed);
  framesMixed.store(0, std::memory_order_relaxed);
  // An armed probe survives the resets of start-up, so that start-up itself can be timed.
}

int mixerRate() { return mixRate.load(std::memory_order_relaxed); }

void mixerRender(std::int16_t* frames, int frameCount) {
  renderEpoch.fetch_add(1);
  const int rate = mixRate.load(std::memory_order_relaxed);
  for (int done = 0; done < frameCount;) {
    const int count = std::min(chunkFrames, frameCount - done);
    std::int16_t* chunk = frames + done * 2;
    done += count;
    if (std::none_of(std::begin(streams), std::end(streams), [](const StreamSlot& s) { return s.playing.load(); })) {
      musicOnly(chunk, count, rate);
      continue;
    }
    startWithMusic(count, rate);
    for (StreamSlot& stream : streams) addStream(stream, count);
    // Volumes are in 64ths: the shift brings the sum back to samples, the clamp keeps it from wrapping.
    for (int i = 0; i < count * 2; ++i) chunk[i] = static_cast<std::int16_t>(std::clamp(accumulator[i] >> 6, -32768, 32767));
  }
  framesMixed.fetch_add(static_cast<std::uint64_t>(std::max(frameCount, 0)), std::memory_order_relaxed);
  renderEpoch.fetch_add(1);
  if (probeArmed.load(std::memory_order_relaxed)) probeFirstSound(frames, frameCount);
}

void mixerWaitQuiet() {
  const std::uint64_t epoch = renderEpoch.load();
  if (epoch % 2 == 0) return;
  while (renderEpoch.load() == epoch) std::this_thread::yield();
}

void mixerPlayModule(ModuleData* module) {
  mixerStopModule();
  music.volume.store(mixerFullVolume, std::memory_order_relaxed);
  music.position.store(0, std::memory_order_relaxed);
  music.paused.store(false, std::memory_order_relaxed);
  music.module.store(module);
}

void mixerStopModule() {
  if (music.module.exchange(nullptr)) mixerWaitQuiet();
}

void mixerPauseMusic(bool paused) { music.paused.store(paused, std::memory_order_relaxed); }

void mixerSetMusicVolume(int volume) {
  music.volume.store(std::clamp(volume, 0, mixerFullVolume), std::memory_order_relaxed);
}

ModulePosition mixerMusicPosition() { return unpackPosition(music.position.load(std::memory_order_relaxed)); }

void mixerOpenStream(int slot, std::uint32_t sampleRate, std::uint32_t capacitySamples) {
  StreamSlot& stream = streams[slot];
  mixerCloseStream(slot);
  ringReset(stream.ring, capacitySamples);
  const auto rate = static_cast<std::uint64_t>(std::max(mixRate.load(std::memory_order_relaxed), 1));
  stream.step = static_cast<std::uint32_t>((static_cast<std::uint64_t>(sampleRate) << 16) / rate);
  stream.phase = 2 * unitStep;  // the first frame pulls two samples: the one it plays and the next
  stream.previous = stream.next = 0;
  stream.dry = false;
  stream.volume.store(mixerFullVolume, std::memory_order_relaxed);
  stream.paused.store(false, std::memory_order_relaxed);
  stream.playing.store(true);
}

void mixerCloseStream(int slot) {
  if (streams[slot].playing.exchange(false)) mixerWaitQuiet();
}

std::uint32_t mixerFeedStream(int slot, const std::uint8_t* bytes, std::uint32_t sampleCount) {
  return ringWrite(streams[slot].ring, bytes, sampleCount);
}

std::uint32_t mixerStreamBuffered(int slot) { return ringBuffered(streams[slot].ring); }

std::uint32_t mixerStreamCapacity(int slot) { return streams[slot].ring.capacity; }

void mixerPauseStream(int slot, bool paused) { streams[slot].paused.store(paused, std::memory_order_relaxed); }

void mixerSetStreamVolume(int slot, int volume) {
  streams[slot].volume.store(std::clamp(volume, 0, mixerFullVolume), std::memory_order_relaxed);
}

MixerCounters mixerCounters() {
  return {streamUnderruns.load(std::memory_order_relaxed), deviceUnderruns.load(std::memory_order_relaxed),
          framesMixed.load(std::memory_order_relaxed)};
}

void mixerCountDeviceUnderrun() { deviceUnderruns.fetch_add(1, std::memory_order_relaxed); }

void mixerArmFirstSoundProbe() {
  firstSoundNanoseconds.store(0, std::memory_order_relaxed);
  probeArmed.store(true, std::memory_order_relaxed);
}

void mixerClearFirstSoundProbe() {
  probeArmed.store(false, std::memory_order_relaxed);
  firstSoundNanoseconds.store(0, std::memory_order_relaxed);
}

std::int64_t mixerFirstSoundNanoseconds() { return firstSoundNanoseconds.load(std::memory_order_relaxed); }

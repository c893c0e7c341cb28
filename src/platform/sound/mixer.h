// The one mixer: adds the playing module and the open streams, each at its volume 0..64, into
// interleaved 16-bit stereo at the mixing rate, clipped. Whatever drives it (the SDL device's
// callback, the "No sound" thread, a test pulling frames offline) calls mixerRender; everything
// else is called from the program's thread.
//
//   mixerReset(rate);                     // before any driver runs: silence, no streams, rate set
//   mixerRender(frames, count);           // the driver's thread
//   mixerPlayModule(m); mixerSetMusicVolume(v); mixerPauseMusic(p); mixerMusicPosition(); mixerStopModule();
//   mixerOpenStream(slot, rate, capacity); mixerFeedStream(slot, bytes, n);
//   mixerStreamBuffered(slot); mixerSetStreamVolume(slot, v); mixerPauseStream(slot, p); mixerCloseStream(slot);
//   mixerCounters(); mixerArmFirstSoundProbe(); mixerFirstSoundNanoseconds();
//
// How the two threads share without a lock: the program's thread publishes a module or a stream
// through an atomic and, to take it back, unpublishes it and waits until the mixer is between two
// renders (mixerWaitQuiet). The mixer never waits for the program. A stream's samples travel through
// a single-producer single-consumer ring (stream_ring.h).
#pragma once

#include <cstdint>

#include "platform/sound/module_player.h"

constexpr int mixerStreamSlots = 4;
constexpr int mixerFullVolume = 64;

struct MixerCounters {
  std::uint32_t streamUnderruns = 0;  // a fed stream ran dry while it played
  std::uint32_t deviceUnderruns = 0;  // the driver fell behind real time (No-sound thread)
  std::uint64_t framesMixed = 0;
};

void mixerReset(int mixRate);
int mixerRate();
void mixerRender(std::int16_t* frames, int frameCount);
// Returns once no render that may have seen what was unpublished before is still running.
void mixerWaitQuiet();

// The module that plays is the caller's until mixerStopModule returns: it restarts it before the call.
void mixerPlayModule(ModuleData* module);
void mixerStopModule();
void mixerSetMusicVolume(int volume);
// A paused module is not rendered, so it holds its place to the sample; the next render after it is
// resumed goes on from there. Playing a module resumes it.
void mixerPauseMusic(bool paused);
ModulePosition mixerMusicPosition();

void mixerOpenStream(int slot, std::uint32_t sampleRate, std::uint32_t capacitySamples);
void mixerCloseStream(int slot);
std::uint32_t mixerFeedStream(int slot, const std::uint8_t* bytes, std::uint32_t sampleCount);
std::uint32_t mixerStreamBuffered(int slot);
std::uint32_t mixerStreamCapacity(int slot);
void mixerSetStreamVolume(int slot, int volume);
// A paused stream is not read (nor counted as running dry): what was fed waits in its ring.
void mixerPauseStream(int slot, bool paused);

MixerCounters mixerCounters();
void mixerCountDeviceUnderrun();
// The next render that puts out a sample other than 0 records the steady clock's time in ns.
void mixerArmFirstSoundProbe();
void mixerClearFirstSoundProbe();
std::int64_t mixerFirstSoundNanoseconds();

// What tests, tools and benchmarks need of the sound layer beyond the audio library's operations.
//
//   soundUseOfflineDriver(44100);        // before MIDASstartup: no device, no thread, no dialog
//   MIDASstartup(); MIDASconfig(); MIDASinit(); ...
//   soundRenderOffline(frames, n);       // the test pulls n stereo frames through the mixer itself
//   soundCounters(); soundUnderrunCount();
//   soundStreamCapacityBytes(stream);
//   soundArmFirstSoundProbe(); ... soundFirstSoundNanoseconds();
//   soundReset();                        // between tests: everything closed, the device again
//
// Offline, MIDASconfig shows no dialog and returns true, unless ZUNK_SOUND_SETUP is `cancel`.
#pragma once

#include <cstdint>

#include "platform/sound.h"

enum class SoundDriverKind { None, Device, NoSound, Offline };

// Every driver pulls the mixer this many frames at a time (23 ms at 44100 Hz), and so should whoever
// renders offline to get what a driver plays. libopenmpt's samples depend on how its reads are split,
// not only on the song: a channel whose note ends fades its last level out (click removal) on its
// own until the end of that read, then in the mix's common fade, and the two round differently. The
// same period gives the same samples, to the last bit.
constexpr int soundPeriodFrames = 1024;

struct SoundCounters {
  std::uint32_t streamUnderruns = 0;  // times a fed stream ran dry while it played
  std::uint32_t deviceUnderruns = 0;  // times the "No sound" thread fell behind real time
  std::uint64_t framesMixed = 0;
};

// Answers the set-up dialog as ZUNK_SOUND_SETUP does (default, nosound, cancel, device:NAME), and
// wins over it; null or "" leaves the answer to the environment or the dialog again.
void soundAnswerSetup(const char* answer);

// How long one pass through a loaded module plays, as libopenmpt works it out; 0 when it cannot
// tell or the handle names no module.
std::int64_t soundModuleLengthMicroseconds(MIDASmodule module);

// The set-up dialog's choice from an earlier run ("nosound" or "device:NAME"): the next dialog
// shows it first, and Return takes it. A device no longer listed, or "", leaves the dialog as it is.
void soundRememberSetupChoice(const char* choice);
// What the person picked in the last dialog shown, in the same words; "" when the dialog was not
// shown, was answered from elsewhere (ZUNK_SOUND_SETUP, no screen) or was cancelled.
const char* soundSetupDialogChoice();

// Takes effect at the next MIDASstartup; stays chosen until soundReset.
void soundUseOfflineDriver(int mixRate = 44100);
// The player's sound start-up on the offline driver: soundUseOfflineDriver, MIDASstartup,
// MIDASconfig, MIDASinit and MIDASstartBackgroundPlay; returns the mixing rate (MIDASgetOption).
int soundStartOffline(int mixRate = 44100);
// Interleaved 16-bit stereo, frameCount frames. Only offline, or while no driver runs.
void soundRenderOffline(std::int16_t* frames, int frameCount);
// Which driver MIDASinit chose (None before it and after MIDASclose).
SoundDriverKind soundActiveDriver();
SoundCounters soundCounters();
std::uint32_t soundUnderrunCount();  // both kinds together
unsigned soundStreamCapacityBytes(MIDASstreamHandle stream);
// The next render that puts out a sample other than 0 records the steady clock's time
// (std::chrono::steady_clock, nanoseconds since its epoch); 0 until then.
void soundArmFirstSoundProbe();
std::int64_t soundFirstSoundNanoseconds();
// MIDASclose, counters to 0, and the device driver chosen again.
void soundReset();

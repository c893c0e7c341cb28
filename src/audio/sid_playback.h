// SID tune playback: libsidplay1 renders into a four-block ring that the main loop feeds to a
// polled stream of the sound layer.
//
//   startSidSong(fileName, offset, length);   // opens the stream, renders 64 KB ahead
//   pumpSidStream();                          // every pass: one block when it runs low (below)
//   sidPumpWaitMilliseconds();                // how long a paced loop may sleep before the next pump
//   sidEmulationStopped();                    // why the emulator stopped the tune, if it did
//   pauseSidSong(true); pauseSidSong(false);  // silent, then on from the same point of the emulation
//   stopSidSong();
//   sidTuneName(); sidTuneAuthor();           // what the playing tune says of itself
//   trySidTune(bytes, length, rate, seconds);  // znk check: would the player stop this tune?
//
// A tune's 6510 code runs on the main thread under two bounds: one routine's instructions, and a
// budget of instructions a second of sound for all of them together (below).
#pragma once

#include <cstdint>

void startSidSong(const char* fileName, std::int32_t offset, std::int32_t length);
void stopSidSong();
// Feeds the stream one block of 16384 bytes when it holds less than a block beyond what the sound
// driver takes from the mixer at once (MIDAS_OPTION_DEVICEFRAMES: 4096 frames for the SDL device,
// nothing more offline).
void pumpSidStream();
// Paused, the stream is silent and keeps what it was fed, and the pump calls no emulation; resumed,
// the tune goes on with the very samples that came next.
void pauseSidSong(bool pause);

// Milliseconds until the pump has work again: when the driver's take that brings the stream below
// that mark has surely come; 0 when it has work now, sidPumpNoDeadline when no SID tune plays.
// Waking then leaves a whole block (about 186 ms at 44.1 kHz) queued for the mixer while the pump
// renders the next, and a paced loop wakes for the pump once a block.
constexpr std::uint32_t sidPumpNoDeadline = 0xFFFFFFFFu;
std::uint32_t sidPumpWaitMilliseconds();

// The name and author strings of the tune that plays, as libsidplay1's tune information gives them
// (ISO 8859-1, as SID files store them), at most 31 bytes each; "" when no tune plays or it was
// refused.
const char* sidTuneName();
const char* sidTuneAuthor();

// For tests: the byte offset of the next block to feed, and a block of the ring.
std::int32_t sidRingOffset();
const std::uint8_t* sidRingBlock(int block);
// How many 6510 instructions one call of a tune's init or play routine may run before the emulator
// breaks it off and the tune plays silence for good; sidDefaultInstructionLimit unless set. For
// tests and fuzzing; it takes effect at the next startSidSong.
constexpr std::uint32_t sidDefaultInstructionLimit = 10'000'000;
void sidSetEmulatorInstructionLimit(std::uint32_t instructions);

// All the code of a tune runs on a budget: each block of sound rendered earns it
// sidInstructionsPerSecond for the block's length, twice what a C64 can run (at least 2 cycles an
// instruction at 985,248 Hz), and at most a second's worth is carried over; a song's start (init,
// and the emulator's own 500 calls of play) may spend sidStartInstructions. A tune that needs more
// is stopped for good, with one line, as one whose code never returns.
constexpr std::uint64_t sidInstructionsPerSecond = 1'000'000;
constexpr std::uint64_t sidStartInstructions = 10'000'000;
// The 6510 instructions the playing tune's code has run since its start.
std::uint64_t sidInstructionsRun();
// Why the emulator stopped the playing tune (its code never returns, or it costs more than its
// budget), or null while it plays, when it was refused before it reached the emulator, or when no
// tune plays. znk says so instead of rendering silence.
const char* sidEmulationStopped();

// Plays the first `seconds` of a tune offline, as the player plays it and under the same bounds,
// while no SID song plays: why the player would stop it (null when it plays through), and the
// instructions its code ran and the seconds of sound it made until then. For znk check.
struct SidTrial {
  const char* stopped = nullptr;
  std::uint64_t instructions = 0;
  double seconds = 0;
};
SidTrial trySidTune(const std::uint8_t* bytes, std::int32_t length, int frequency, int seconds);

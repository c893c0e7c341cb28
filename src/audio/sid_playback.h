// SID tune playback: libsidplay1 renders into a four-block ring that the main loop feeds to a
// polled stream of the sound layer.
//
//   startSidSong(fileName, offset, length);   // opens the stream, renders 64 KB ahead
//   pumpSidStream();                          // every pass: one block when less than one is queued
//   sidPumpWaitMilliseconds();                // how long a paced loop may sleep before the next pump
//   pauseSidSong(true); pauseSidSong(false);  // silent, then on from the same point of the emulation
//   stopSidSong();
//   sidTuneName(); sidTuneAuthor();           // what the playing tune says of itself
#pragma once

#include <cstdint>

void startSidSong(const char* fileName, std::int32_t offset, std::int32_t length);
void stopSidSong();
void pumpSidStream();
// Paused, the stream is silent and keeps what it was fed, and the pump calls no emulation; resumed,
// the tune goes on with the very samples that came next.
void pauseSidSong(bool pause);

// Milliseconds until the stream holds less than one block, when the pump has work again; 0 when it
// has work now, sidPumpNoDeadline when no SID tune plays. Waking then leaves a whole block (about
// 186 ms at 44.1 kHz) queued for the mixer while the pump renders the next.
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

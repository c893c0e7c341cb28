// SID tune playback: libsidplay1 renders into a four-block ring that the main loop feeds to a
// polled stream of the sound layer.
//
//   startSidSong(fileName, offset, length);   // opens the stream, renders 64 KB ahead
//   pumpSidStream();                          // every pass: one block when less than one is queued
//   stopSidSong();
#pragma once

#include <cstdint>

void startSidSong(const char* fileName, std::int32_t offset, std::int32_t length);
void stopSidSong();
void pumpSidStream();

// For tests: the byte offset of the next block to feed, and a block of the ring.
std::int32_t sidRingOffset();
const std::uint8_t* sidRingBlock(int block);
// How many 6510 instructions one call of a tune's init or play routine may run before the emulator
// breaks it off and the tune plays silence for good; sidDefaultInstructionLimit unless set. For
// tests and fuzzing; it takes effect at the next startSidSong.
constexpr std::uint32_t sidDefaultInstructionLimit = 10'000'000;
void sidSetEmulatorInstructionLimit(std::uint32_t instructions);

// SID tune playback: libsidplay1 renders into a four-block ring that the main loop feeds to a
// polled stream of the sound layer.
//
//   startSidSong(fileName, offset, length);   // opens the stream, renders 64 KB ahead
//   pumpSidStream();                          // every pass: one block when less than one is queued
//   stopSidSong();
//   sidTuneName(); sidTuneAuthor();           // what the playing tune says of itself
#pragma once

#include <cstdint>

void startSidSong(const char* fileName, std::int32_t offset, std::int32_t length);
void stopSidSong();
void pumpSidStream();

// The name and author strings of the tune that plays, as libsidplay1's tune information gives them
// (ISO 8859-1, as SID files store them), at most 31 bytes each; "" when no tune plays or it was
// refused.
const char* sidTuneName();
const char* sidTuneAuthor();

// For tests: the byte offset of the next block to feed, and a block of the ring.
std::int32_t sidRingOffset();
const std::uint8_t* sidRingBlock(int block);
// For tests and fuzzing: how long one call into the emulator may run before the watchdog
// (sid_watchdog.h) breaks it off and the tune plays silence; 1000 ms unless set.
void sidSetEmulatorTimeLimit(std::int32_t milliseconds);

// SID tune playback: libsidplay1 renders into a four-block ring that the main loop feeds to a
// polled stream of the sound layer. The emulator runs on a worker thread, so that a tune whose code
// never returns leaves the window alive: its song, and every SID song after it, plays silence.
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
// For tests, which pump far faster than a stream plays: waits (at most a second) until the
// emulator has rendered everything handed to it, as it always has when a real stream needs the
// next block. False when it has not.
bool sidAwaitRenders();

// Tracker modules through libopenmpt: MOD, S3M, XM, IT and whatever else it reads.
//
//   moduleProbe(header, n, fileSize);            // cheap: can the file be a module at all?
//   ModuleData* m = moduleLoad("temp.mod");     // slow: the program's thread, never the mixer's
//   moduleTitle(m); moduleOrderCount(m);         // read once at load, safe from any thread after
//   moduleLengthMicroseconds(m);                 // likewise: one pass through the song, 0 if unknown
//   moduleRestart(m, loop);                      // back to the first order, looping for ever or not
//   moduleRender(m, rate, frames, stereo);       // the mixer's thread, while the module is its own
//   modulePosition(m);                           // the order, pattern and row just rendered
//   moduleFree(m);
//
// A libopenmpt module is not thread-safe: the mixer (mixer.h) makes sure that only one thread
// touches it at a time. The loader trusts nothing in the file; libopenmpt checks it.
#pragma once

#include <cstddef>
#include <cstdint>

struct ModuleData;

struct ModulePosition {
  std::int32_t order = 0;
  std::int32_t pattern = 0;
  std::int32_t row = 0;
};

// libopenmpt's look at a file's first bytes: false only when no format it reads begins so.
bool moduleProbe(const std::uint8_t* header, std::size_t size, std::uint64_t fileSize);
ModuleData* moduleLoad(const char* fileName);
const char* moduleTitle(const ModuleData* module);
std::uint32_t moduleOrderCount(const ModuleData* module);
std::int64_t moduleLengthMicroseconds(const ModuleData* module);
void moduleRestart(ModuleData* module, bool loop);
// Renders interleaved 16-bit stereo; returns the frames rendered, fewer only when a song that does
// not loop has ended.
int moduleRender(ModuleData* module, int rate, int frames, std::int16_t* stereo);
ModulePosition modulePosition(const ModuleData* module);
void moduleFree(ModuleData* module);

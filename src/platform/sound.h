// The sound layer: the audio library's operations that the player calls, by their own names.
//
//   MIDASstartup(); if (!MIDASconfig()) exit;  MIDASinit();
//   mixRate = MIDASgetOption(MIDAS_OPTION_MIXRATE); MIDASstartBackgroundPlay(0);
//   MIDASmodule m = MIDASloadModule("temp.mod");
//   MIDASmodulePlayHandle h = MIDASplayModule(m, true);      // loops for ever
//   ... MIDASgetPlayStatus(h, &status); MIDASsetMusicVolume(h, 0..64);
//   MIDASstopModule(h); MIDASfreeModule(m);
//   MIDASopenChannels(1); MIDASstreamHandle s = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, rate, 1600);
//   ... MIDASgetStreamBytesBuffered(s); MIDASfeedStreamData(s, block, 16384, false);
//   MIDAScloseChannels();
//   MIDASstopBackgroundPlay(); MIDASclose();
//
// One mixer adds the playing module (libopenmpt) and the open streams, each at its volume 0..64,
// in 16-bit stereo at the mixing rate. It is driven by the SDL audio device, by a real-time
// "No sound" thread, or offline by a test (sound_control.h). Every call takes a null, stale or
// closed handle harmlessly: it does nothing and returns 0 or false.
#pragma once

#include <cstdint>

struct MidasModuleRecord;
using MIDASmodule = MidasModuleRecord*;
using MIDASmodulePlayHandle = std::uint32_t;
using MIDASstreamHandle = std::uint32_t;

constexpr int MIDAS_OPTION_MIXRATE = 1;
constexpr unsigned MIDAS_SAMPLE_16BIT_MONO = 2;

struct MIDASmoduleInfo {
  char songName[32];        // zero-terminated, at most 31 characters
  std::uint32_t songLength; // number of orders
};

struct MIDASplayStatus {
  std::uint32_t position;   // current order
  std::uint32_t pattern;
  std::uint32_t row;
};

bool MIDASstartup();
// Shows the sound set-up dialog; false when it was cancelled.
bool MIDASconfig();
bool MIDASinit();
std::int32_t MIDASgetOption(int option);
bool MIDASstartBackgroundPlay(std::uint32_t pollRate);
bool MIDASstopBackgroundPlay();
bool MIDASclose();

MIDASmodule MIDASloadModule(const char* fileName);
MIDASmodulePlayHandle MIDASplayModule(MIDASmodule module, bool loopSong);
bool MIDASgetModuleInfo(MIDASmodule module, MIDASmoduleInfo* info);
bool MIDASgetPlayStatus(MIDASmodulePlayHandle playHandle, MIDASplayStatus* status);
bool MIDASsetMusicVolume(MIDASmodulePlayHandle playHandle, unsigned volume);
bool MIDASstopModule(MIDASmodulePlayHandle playHandle);
bool MIDASfreeModule(MIDASmodule module);

bool MIDASopenChannels(int numChannels);
// A polled stream of `sampleType` samples at `sampleRate` Hz with a buffer of `bufferLength` ms;
// 0 when no stream opens.
MIDASstreamHandle MIDASplayStreamPolling(unsigned sampleType, unsigned sampleRate, unsigned bufferLength);
unsigned MIDASgetStreamBytesBuffered(MIDASstreamHandle stream);
// Copies as much of `data` as fits before it returns; returns the bytes taken. With feedAll false
// it never waits.
unsigned MIDASfeedStreamData(MIDASstreamHandle stream, const std::uint8_t* data, unsigned numBytes,
                             bool feedAll);
bool MIDASsetStreamVolume(MIDASstreamHandle stream, unsigned volume);
bool MIDAScloseChannels();

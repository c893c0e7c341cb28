// The sound layer: the audio library's operations that the player calls, by their own names.
//
//   MIDASstartup(); if (!MIDASconfig()) exit;  MIDASinit();
//   mixRate = MIDASgetOption(MIDAS_OPTION_MIXRATE); MIDASstartBackgroundPlay(0);
//   if (MIDASprobeModule(header, n, size)) ...copy the module to temp.mod...   // the first 2048 bytes
//   MIDASmodule m = MIDASloadModule("temp.mod");
//   MIDASmodulePlayHandle h = MIDASplayModule(m, true);      // loops for ever
//   ... MIDASgetPlayStatus(h, &status); MIDASsetMusicVolume(h, 0..64);
//   MIDASpauseModule(h); ... MIDASresumeModule(h);           // on from the very sample it stopped at
//   MIDASstopModule(h); MIDASfreeModule(m);
//   MIDASopenChannels(1); MIDASstreamHandle s = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, rate, 1600);
//   ... MIDASgetStreamBytesBuffered(s); MIDASfeedStreamData(s, block, 16384, false);
//   MIDASpauseStream(s); ... MIDASresumeStream(s);
//   MIDAScloseChannels();
//   MIDASstopBackgroundPlay(); MIDASclose();
//
// One mixer adds the playing module (libopenmpt) and the open streams, each at its volume 0..64,
// in 16-bit stereo at the mixing rate (44100 Hz unless the device offers another, never above
// 48000). It is driven by the SDL audio device, by a real-time "No sound" thread, or offline by a
// test (sound_control.h). Every call takes a null, stale or closed handle harmlessly: it does
// nothing and returns 0 or false. Call everything from one thread; the mixer runs in its own.
//
// Handles are tokens, not pointers to follow. One module plays at a time: playing another stops the
// first. Calls that stop or close something (MIDASstopModule, MIDASfreeModule, MIDAScloseChannels,
// MIDASplayModule) may wait for the mixer to finish the render it is in, a few milliseconds at most.
#pragma once

#include <cstdint>

struct MidasModuleRecord;
using MIDASmodule = MidasModuleRecord*;
using MIDASmodulePlayHandle = std::uint32_t;
using MIDASstreamHandle = std::uint32_t;

constexpr int MIDAS_OPTION_MIXRATE = 1;
constexpr int MIDAS_OPTION_DEVICEFRAMES = 3;
constexpr unsigned MIDAS_SAMPLE_16BIT_MONO = 2;

struct MIDASmoduleInfo {
  char songName[32];        // zero-terminated, at most 31 bytes of the module's title (UTF-8)
  std::uint32_t songLength; // number of orders
};

struct MIDASplayStatus {
  std::uint32_t position;   // current order
  std::uint32_t pattern;    // the pattern that order plays
  std::uint32_t row;
};

// Set-up and shutdown.
bool MIDASstartup();
// Shows the sound set-up dialog (or takes the answer of ZUNK_SOUND_SETUP); false when it was
// cancelled.
bool MIDASconfig();
// Opens the chosen device; one that cannot be opened is named on stderr and "No sound" plays instead.
bool MIDASinit();
// MIDAS_OPTION_MIXRATE: the mixing rate in Hz. MIDAS_OPTION_DEVICEFRAMES: how many frames the
// driver takes from the mixer at once (4096 for the SDL device, which asks the sound server for
// that much), so what a polled stream must hold beyond its feeder's own margin; 0 offline, where
// the caller pulls what it likes, and before MIDASinit. 0 for any other option.
std::int32_t MIDASgetOption(int option);
bool MIDASstartBackgroundPlay(std::uint32_t pollRate);
bool MIDASstopBackgroundPlay();
// Stops and frees everything; MIDASstartup may follow again.
bool MIDASclose();

// Modules. Whether a file can be a module at all is told by its first bytes: `headerSize` of them
// (MIDASmoduleHeaderBytes, or all of a shorter file) of a file of `fileSize` bytes. False only when
// it certainly is none the sound layer reads; true may still fail to load.
constexpr std::uint32_t MIDASmoduleHeaderBytes = 2048;
bool MIDASprobeModule(const std::uint8_t* header, std::uint32_t headerSize, std::uint32_t fileSize);
// A module that cannot be loaded gives a null handle.
MIDASmodule MIDASloadModule(const char* fileName);
MIDASmodulePlayHandle MIDASplayModule(MIDASmodule module, bool loopSong);
// For a handle that names no module: an empty name, songLength 1, false.
bool MIDASgetModuleInfo(MIDASmodule module, MIDASmoduleInfo* info);
// For a handle that plays nothing: all fields 0, false.
bool MIDASgetPlayStatus(MIDASmodulePlayHandle playHandle, MIDASplayStatus* status);
bool MIDASsetMusicVolume(MIDASmodulePlayHandle playHandle, unsigned volume);
// A paused module is silent and keeps its place (MIDASgetPlayStatus stands still); resumed, it goes
// on from the sample where it stopped. Playing a module starts it unpaused.
bool MIDASpauseModule(MIDASmodulePlayHandle playHandle);
bool MIDASresumeModule(MIDASmodulePlayHandle playHandle);
bool MIDASstopModule(MIDASmodulePlayHandle playHandle);
bool MIDASfreeModule(MIDASmodule module);

// Streams. Each stream takes one of the channels opened (at most 4).
bool MIDASopenChannels(int numChannels);
// A polled stream of `sampleType` samples (MIDAS_SAMPLE_16BIT_MONO only) at `sampleRate` Hz with a
// buffer of `bufferLength` ms; 0 when no stream opens (no free channel, another sample type).
MIDASstreamHandle MIDASplayStreamPolling(unsigned sampleType, unsigned sampleRate, unsigned bufferLength);
unsigned MIDASgetStreamBytesBuffered(MIDASstreamHandle stream);
// Copies as much of `data` as fits before it returns; returns the bytes taken (whole samples only).
// With feedAll false it never waits; with feedAll true it waits while a driver drains the stream.
unsigned MIDASfeedStreamData(MIDASstreamHandle stream, const std::uint8_t* data, unsigned numBytes,
                             bool feedAll);
bool MIDASsetStreamVolume(MIDASstreamHandle stream, unsigned volume);
// A paused stream is silent and takes nothing from its buffer, which keeps what was fed (and
// MIDASgetStreamBytesBuffered says so) until it is resumed.
bool MIDASpauseStream(MIDASstreamHandle stream);
bool MIDASresumeStream(MIDASstreamHandle stream);
// Closes every stream and channel: they fall silent and their handles become harmless.
bool MIDAScloseChannels();

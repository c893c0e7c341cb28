// A sound driver: what runs the mixer. Each driver is one file that fills one row of this shape;
// the build's table of drivers (driver_table.cpp) lists them, and the audio library's calls pick a
// row from it by kind, so a new platform adds a driver file and a row, not a branch in every call.
//
//   driver->open(deviceName, &rate);   // false: it cannot run here; the caller falls back
//   driver->start(rate);               // false: it has no thread of its own (the caller pulls)
//   driver->stop();                    // the mixer is no longer called when it returns
//   driver->close();
#pragma once

#include "platform/sound_control.h"

struct SoundDriver {
  const char* name;  // said in messages
  SoundDriverKind kind;
  // Frames the driver takes from the mixer at once, so what a stream must hold beyond what its
  // feeder needs; 0 when the caller pulls what it likes (offline).
  int pullFrames;
  // `deviceName` is the set-up dialog's choice (empty: the default). `rate` receives the mixing
  // rate; on failure `why` receives a reason for the message.
  bool (*open)(const char* deviceName, int* rate, const char** why);
  bool (*start)(int rate);
  void (*stop)();
  void (*close)();
};

extern const SoundDriver sdlDeviceDriver;  // device_sdl.cpp
extern const SoundDriver nosoundDriver;    // nosound_driver.cpp
extern const SoundDriver offlineDriver;    // offline_driver.cpp
extern const SoundDriver webAudioDriver;   // device_web.cpp, in the browser build

// The drivers of this build, ended by a null.
extern const SoundDriver* const soundDrivers[];

// What the build's audio system needs up from MIDASstartup to MIDASclose, beside the drivers: on
// the desktop SDL's audio subsystem, which the set-up dialog lists devices from. Defined beside
// the table.
void soundSystemStart();
void soundSystemStop();

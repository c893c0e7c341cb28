// The SDL2 audio device: its callback runs the mixer. It is the driver `sdlDeviceDriver` (driver.h);
// what the set-up dialog and the layer's start-up need of SDL beside it is here.
//
//   sdlAudioStart();                          // SDL's audio subsystem, before the dialog lists devices
//   sdlDeviceCount(); sdlDeviceName(i);       // the output devices SDL lists, for the set-up dialog
//   sdlDeviceOpen(name, &rate);               // null name: the default device; false when it fails
//   sdlDeviceStart(); sdlDeviceStop();        // the callback runs / has stopped when they return
//   sdlDeviceClose();
//   sdlAudioStop();
#pragma once

// Starts SDL's audio subsystem unless it is up; when it cannot start, the device driver's open
// fails with SDL's reason.
void sdlAudioStart();
void sdlAudioStop();
int sdlDeviceCount();
const char* sdlDeviceName(int index);
// Frames SDL asks the sound server to buffer and hands the callback at once: four mixing periods.
constexpr int sdlDeviceBufferFrames = 4096;
// Asks for 16-bit stereo at 44100 Hz and takes the device's own rate when it offers one from 8000
// to 48000 Hz (libsidplay1 takes no rate above 65535, and the stream of a SID tune runs at this
// rate); otherwise SDL converts from 44100. `rate` receives the mixing rate.
bool sdlDeviceOpen(const char* name, int* rate);
void sdlDeviceStart();
void sdlDeviceStop();
void sdlDeviceClose();

// The drivers of the desktop build. A platform without SDL lists its own instead.
#include "platform/sound/device_sdl.h"
#include "platform/sound/driver.h"

const SoundDriver* const soundDrivers[] = {&sdlDeviceDriver, &nosoundDriver, &offlineDriver, nullptr};

void soundSystemStart() { sdlAudioStart(); }
void soundSystemStop() { sdlAudioStop(); }

// The drivers of the browser build: the page's audio output, "No sound" and offline (the unit
// tests built for the browser). There is no audio system to start beside them.
#include "platform/sound/driver.h"

const SoundDriver* const soundDrivers[] = {&webAudioDriver, &nosoundDriver, &offlineDriver, nullptr};

void soundSystemStart() {}
void soundSystemStop() {}

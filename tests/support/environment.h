// Setting the process's environment from a test, where the layer under test reads it (SDL's driver
// choices, the sound set-up's answer). On Windows both the C library's copy and the system's, which
// SDL reads, are changed.
//
//   setEnvironment("SDL_AUDIODRIVER", "disk");
//   clearEnvironment("SDL_AUDIODRIVER");
#pragma once

void setEnvironment(const char* name, const char* value);
void clearEnvironment(const char* name);

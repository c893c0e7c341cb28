#include "audio/sid_playback.h"

// Placeholder until SID playback lands.
void startSidSong(const char*, std::int32_t, std::int32_t) {}
void stopSidSong() {}
void pumpSidStream() {}

#include "audio/module_playback.h"

#include "app/player_state.h"
#include "audio/sid_playback.h"

// Placeholder until playback lands: packages open, nothing sounds.
void startModuleSong(const char*, std::int32_t, std::int32_t) {}
void stopModuleSong() {}
void stopPlayback() {
  stopSidSong();
  stopModuleSong();
}
void playSong(std::int32_t) {}
void openPackage(std::int32_t index) {
  if (index >= player.catalog.packageCount) return;
  stopPlayback();
  player.currentPackage = &player.catalog.packages[static_cast<std::size_t>(index)];
  Sprite& picture = player.currentPackage->picture;
  picture.x = player.turntableX;
  picture.y = player.turntableY;
  picture.radius = player.turntableRadius;
  picture.pivotX = 0.0f;
  picture.pivotY = 0.0f;
  playSong(0);
}
std::int32_t volumeFromKnob() { return 64; }
void applyVolume(std::int32_t) {}

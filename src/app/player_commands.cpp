#include "app/player_commands.h"

#include <cstdio>

#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "data/package_pictures.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "state/player_state.h"
#include "state/title.h"

namespace {

CommandListener listener = nullptr;

void tellDesktop() {
  if (listener) listener();
}

// The sound layer plays at the volume the knob gives.
void applyKnobVolume() {
  player.volume = volumeFromKnob();
  if (player.moduleActive)
    MIDASsetMusicVolume(player.modulePlayHandle, static_cast<unsigned>(player.volume));
  else
    MIDASsetStreamVolume(player.streamHandle, static_cast<unsigned>(player.volume));
}

std::int32_t openPackageIndex() {
  if (!player.currentPackage) return -1;
  return static_cast<std::int32_t>(player.currentPackage - player.catalog.packages.data());
}

// Song `index` of the package on the turntable from its start, the title saying what plays (and
// that nothing does when the package has no such song).
void startSong(std::int32_t index) {
  stopPlayback();
  Package* package = player.currentPackage;
  if (package && !(index >= 0 && index < package->songCount)) {
    std::snprintf(player.titleText, titleSize, "%s", "ZUNK! Musicdisk - ");
    setWindowTitle(player.titleText);
  } else if (package) {
    player.currentSong = index;
    const auto i = static_cast<std::size_t>(index);
    if (package->songKind[i] == SIDP) {
      startSidSong(package->fileName, package->songOffset[i], package->songSize[i]);
      std::snprintf(player.titleText, titleSize, "%s", "ZUNK! Musicdisk - SID");
    } else if (startModuleSong(package->fileName, package->songOffset[i], package->songSize[i])) {
      formatTitle(player.titleText, "ZUNK! Musicdisk - %s", player.moduleInfo.songName);
    } else {
      std::snprintf(player.titleText, titleSize, "%s", "ZUNK! Musicdisk - ");
    }
    setWindowTitle(player.titleText);
  }
  applyKnobVolume();
}

// The knob on its track, and the volume it gives to what plays.
void moveKnob(float place) {
  player.knobSprite.y = place;
  applyKnobVolume();
}

}  // namespace

void commandsTellDesktop(CommandListener given) { listener = given; }

void openPackage(std::int32_t index) {
  if (index < 0 || index >= player.catalog.packageCount) return;
  stopPlayback();
  player.currentPackage = &player.catalog.packages[static_cast<std::size_t>(index)];
  holdPackagePicture(*player.currentPackage);  // the label is read as the package goes on the turntable
  Sprite& picture = player.currentPackage->picture;
  picture.x = player.turntableX;
  picture.y = player.turntableY;
  picture.radius = player.turntableRadius;
  picture.pivotX = 0.0f;
  picture.pivotY = 0.0f;
  player.currentSong = 0;  // a package without songs too: nothing of the last package's song stays
  startSong(0);
  tellDesktop();
}

void playSong(std::int32_t index) {
  startSong(index);
  tellDesktop();
}

void stepSong(std::int32_t step) {
  if (!player.currentPackage) return;
  const std::int32_t song = player.currentSong + step;
  if (song >= 0 && song < player.currentPackage->songCount) playSong(song);
}

void playFirstSong() { stepSong(-player.currentSong); }

void stepPackage(std::int32_t step) {
  const std::int32_t index = openPackageIndex() + step;
  if (openPackageIndex() < 0 || index < 0 || index >= player.catalog.packageCount) return;
  openPackage(index);
  showInStrip(index);
}

void stopSong() {
  stopPlayback();
  tellDesktop();
}

void pauseSong() {
  if (player.paused) return;
  pausePlayback(true);
  tellDesktop();
}

void playAgain() {
  if (player.paused) {
    pausePlayback(false);
    tellDesktop();
  } else if (player.currentPackage && player.moduleActive == 0 && player.sidActive == 0) {
    playSong(player.currentSong);
  }
}

void playPause() {
  if (!player.paused && (player.moduleActive != 0 || player.sidActive != 0)) pauseSong();
  else playAgain();
}

void setVolume(std::int32_t volume) {
  moveKnob(knobPlaceForVolume(volume < 0 ? 0 : (volume > 64 ? 64 : volume)));
  tellDesktop();
}

void stepVolume(std::int32_t step) { setVolume(player.volume + step); }

void placeKnob(std::int32_t y) {
  moveKnob(static_cast<float>(y < knobTrackTop ? knobTrackTop : (y > knobTrackBottom ? knobTrackBottom : y)));
  tellDesktop();
}

void quitPlayer() { windowPostQuitMessage(0); }

std::int32_t volumeFromKnob() {
  return static_cast<std::int32_t>((knobTrackBottom - static_cast<double>(player.knobSprite.y)) * 0.7111111111111111);
}

float knobPlaceForVolume(std::int32_t volume) {
  const float saved = player.knobSprite.y;
  std::int32_t place = knobTrackBottom;
  // volumeFromKnob is the one rule from place to volume; it rises by less than 1 a pixel, so the
  // first place that reaches the volume gives exactly it.
  for (; place > knobTrackTop; --place) {
    player.knobSprite.y = static_cast<float>(place);
    if (volumeFromKnob() >= volume) break;
  }
  player.knobSprite.y = saved;
  return static_cast<float>(place);
}

void showInStrip(std::int32_t index) {
  if (index < 0 || index >= player.catalog.packageCount) return;
  if (index < player.stripOffset) player.stripOffset = index;
  if (index >= player.stripOffset + stripSlots) player.stripOffset = index - stripSlots + 1;
}

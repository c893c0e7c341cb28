/*
 * Turns key presses into steps of song, volume and package on the shared player state. pressKey
 * filters out modifiers and drags, then calls a step helper, which checks or clamps the range
 * before it acts. Media keys go through runMediaCommand, which for Next and Previous calls
 * pressKey again with an arrow key.
 */
#include "app/keys.h"

#include "app/media_glue.h"
#include "audio/module_playback.h"
#include "platform/window.h"
#include "state/player_state.h"

namespace {

constexpr std::int32_t volumeStep = 4;
constexpr std::int32_t knobTop = 196, knobBottom = 286;

std::int32_t openPackageIndex() {
  if (!player.currentPackage) return -1;
  return static_cast<std::int32_t>(player.currentPackage - player.catalog.packages.data());
}

void stepSong(std::int32_t step) {
  if (!player.currentPackage) return;
  const std::int32_t song = player.currentSong + step;
  if (song >= 0 && song < player.currentPackage->songCount) playSong(song);
}

void stepVolume(std::int32_t step) {
  std::int32_t volume = player.volume + step;
  volume = volume < 0 ? 0 : (volume > 64 ? 64 : volume);
  player.knobSprite.y = knobPlaceForVolume(volume);
  // The volume is read back from the knob, not taken from the sum, so the two cannot disagree.
  player.volume = volumeFromKnob();
  applyVolume(player.volume);
}

void stepPackage(std::int32_t step) {
  const std::int32_t index = openPackageIndex() + step;
  // The first test matters when no package is open: -1 + 1 is 0, which would pass the range check
  // and open the first package.
  if (openPackageIndex() < 0 || index < 0 || index >= player.catalog.packageCount) return;
  openPackage(index);
  showInStrip(index);
}

}  // namespace

float knobPlaceForVolume(std::int32_t volume) {
  // volumeFromKnob reads the sprite itself, so the search moves the real knob and must put it
  // back; placing it is left to the caller.
  const float saved = player.knobSprite.y;
  std::int32_t place = knobBottom;
  // volumeFromKnob is the one rule from place to volume; it rises by less than 1 a pixel, so the
  // first place that reaches the volume gives exactly it.
  for (; place > knobTop; --place) {
    player.knobSprite.y = static_cast<float>(place);
    if (volumeFromKnob() >= volume) break;
  }
  player.knobSprite.y = saved;
  return static_cast<float>(place);
}

void showInStrip(std::int32_t index) {
  if (index < 0 || index >= player.catalog.packageCount) return;
  if (index < player.stripOffset) player.stripOffset = index;
  // With eight slots and offset 2, entries 2 to 9 show; index 12 gives 12 - 8 + 1 = 5, putting it
  // in the last slot.
  if (index >= player.stripOffset + stripSlots) player.stripOffset = index - stripSlots + 1;
}

void pressKey(std::uint32_t virtualKey, std::intptr_t flags) {
  const bool control = (flags & KEY_CONTROL) != 0;
  if (flags & KEY_ALT) return;
  // Stands after the Alt test and before the drag test, so Alt+Q does nothing but q quits even
  // during a drag.
  if (virtualKey == 'Q') {
    windowPostQuitMessage(0);
    return;
  }
  if (control || player.pointerMode != Idle) return;
  switch (virtualKey) {
    case VK_LEFT: stepSong(-1); break;
    case VK_RIGHT: stepSong(+1); break;
    case VK_HOME: stepSong(-player.currentSong); break;
    case VK_UP: stepVolume(+volumeStep); break;
    case VK_DOWN: stepVolume(-volumeStep); break;
    case VK_PRIOR: stepPackage(-1); break;
    case VK_NEXT: stepPackage(+1); break;
    case VK_MEDIA_NEXT_TRACK: runMediaCommand(MediaCommand::Next); break;
    case VK_MEDIA_PREV_TRACK: runMediaCommand(MediaCommand::Previous); break;
    case VK_MEDIA_STOP: runMediaCommand(MediaCommand::Stop); break;
    case VK_MEDIA_PLAY_PAUSE: runMediaCommand(MediaCommand::PlayPause); break;
    default: break;
  }
}

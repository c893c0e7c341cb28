#include "app/controls.h"

#include <cmath>
#include <cstring>

#include "app/player_commands.h"
#include "state/player_state.h"

namespace {

constexpr float armLimit = 0.499999f;

// Song k of n owns the arm's travel from k / (2n) up to (k + 1) / (2n). The frame stores a resting
// arm's angle as a float, which can lie a hair below its song's share (song 5 of 6 rests at
// 0.41666666 < 5 / 12), so a plain click on the arm would start the song before. An angle within
// float rounding below a share's start, at most 1e-6 rad, is taken as that share's song; every
// other angle is truncated as it stands. A drag cannot aim that finely: one pixel of pointer travel
// turns the arm by a few thousandths of a radian, and the narrowest share (100 songs) is 0.005.
constexpr double shareRounding = 1e-6;

std::int32_t songUnderArm(float armAngle, std::int32_t songCount) {
  const double product = armAngle * 2.0 * songCount;  // exact: a float times a small integer
  std::int32_t song = static_cast<std::int32_t>(product);
  if (song + 1 < songCount && (song + 1) / (2.0 * songCount) - armAngle <= shareRounding) ++song;
  return song;
}

}  // namespace

double pointerAngle(std::int32_t x, std::int32_t y) {
  const float dx = player.armSprite.x - static_cast<float>(x);
  const float dy = player.armSprite.y - static_cast<float>(y);
  const float inverse = static_cast<float>(1.0 / std::sqrt(static_cast<double>(dx * dx + dy * dy)));
  const float ratio = dy * inverse;
  return std::acos(static_cast<double>(ratio));
}

void pointerPress(std::int32_t x, std::int32_t y) {
  if (player.pointerMode != Idle) return;
  if (x >= 313 && x <= 333 && y >= 190 && y <= 292) player.pointerMode = VolumeDrag;
  if (x >= 141 && static_cast<float>(x) <= player.armSprite.x + 30.0f && y >= 101) {
    player.pointerMode = ArmDrag;
    player.grabAngle = static_cast<float>(pointerAngle(x, y));
    player.armAngleAtGrab = player.armAngle;
  }
  if (x <= 19 && y <= 44 && player.stripOffset >= 1) --player.stripOffset;
  if (x >= 381 && y <= 44 && player.stripOffset + stripSlots < player.catalog.packageCount) ++player.stripOffset;
  if (x >= 21 && x <= 379 && y <= 44) {
    const std::int32_t slot = (x - 20) / 45;
    if (player.slotOccupied[slot] == 1) {
      player.draggedSlot = slot;
      player.pointerMode = IconDrag;
    } else {
      player.draggedSlot = -1;
    }
  }
}

void pointerMove(std::int32_t x, std::int32_t y) {
  switch (player.pointerMode) {
    case VolumeDrag:
      y = y < knobTrackTop ? knobTrackTop : (y > knobTrackBottom ? knobTrackBottom : y);
      player.mouseY = y;
      placeKnob(y);
      break;
    case ArmDrag: {
      // The pointer is always taken to be left of and above the pivot.
      if (!(static_cast<float>(x) < player.armSprite.x)) x = static_cast<std::int32_t>(player.armSprite.x - 0.001);
      if (!(static_cast<float>(y) < player.armSprite.y)) y = static_cast<std::int32_t>(player.armSprite.y - 0.001);
      player.mouseX = x;
      player.mouseY = y;
      player.armAngle = static_cast<float>(pointerAngle(x, y) - player.grabAngle + player.armAngleAtGrab);
      if (player.armAngle > armLimit) player.armAngle = armLimit;
      if (!(player.armAngle >= 0.0f)) player.armAngle = 0.0f;  // negative, or not a number
      break;
    }
    case IconDrag: {
      Sprite& icon = player.catalog.packages[static_cast<std::size_t>(player.stripOffset + player.draggedSlot)].picture;
      icon.x = static_cast<float>(x);
      icon.y = static_cast<float>(y);
      break;
    }
    case Idle:
      break;
  }
}

void pointerRelease(std::int32_t x, std::int32_t y) {
  switch (player.pointerMode) {
    case ArmDrag:
      if (player.currentPackage) playSong(songUnderArm(player.armAngle, player.currentPackage->songCount));
      break;
    case IconDrag:
      if (std::abs(static_cast<std::int32_t>(static_cast<float>(x) - player.turntableX)) < 30 &&
          std::abs(static_cast<std::int32_t>(static_cast<float>(y) - player.turntableY)) < 30)
        openPackage(player.stripOffset + player.draggedSlot);
      player.draggedSlot = -1;
      break;
    case VolumeDrag:
    case Idle:
      break;
  }
  player.pointerMode = Idle;
}

#include "app/scene.h"

#include <cmath>
#include <cstring>

#include "state/player_state.h"

namespace {

constexpr float stripY = 22.0f;
constexpr float iconRadius = 22.0f;

float stripSlotX(int slot) { return static_cast<float>(42 + 45 * slot); }

}  // namespace

void composeFrame() {
  std::memcpy(player.frameBuffer.pixels, player.background.pixels, frameBytes);

  Sprite& record = player.currentPackage->picture;
  record.angle = static_cast<float>(static_cast<double>(windowTickCount()) / 1000.0);
  record.colorKey = transparentColor;
  record.draw();

  if (player.moduleActive == 1) MIDASgetPlayStatus(player.modulePlayHandle, &player.playStatus);

  const std::int32_t n = player.currentPackage->songCount;
  if (player.pointerMode == ArmDrag) {
    player.armSprite.angle = static_cast<float>(0.4 - player.armAngle);
  } else {
    // A package without songs leaves the arm at the first song's start.
    player.armAngle = n > 0 ? static_cast<float>(static_cast<double>(player.currentSong) / n * 0.5) : 0.0f;
    if (player.moduleActive == 1 && n > 0 && player.moduleInfo.songLength != 0)
      player.armAngle = static_cast<float>(player.armAngle + (0.5 / n) * (static_cast<double>(player.playStatus.position) /
                                                                          player.moduleInfo.songLength));
    player.armSprite.angle =
        static_cast<float>(0.005 * std::sin(static_cast<double>(windowTickCount()) / 100.0) + 0.4 - player.armAngle);
  }
  player.armSprite.draw();
  player.knobSprite.draw();
  drawIconStrip();
}

void drawIconStrip() {
  (player.stripOffset == 0 ? player.leftArrowOff : player.leftArrowOn).draw();
  std::int32_t end = player.stripOffset + stripSlots;
  if (end < player.catalog.packageCount) {
    player.rightArrowOn.draw();
  } else {
    end = player.catalog.packageCount;
    player.rightArrowOff.draw();
  }
  int slot = 0;
  for (std::int32_t j = player.stripOffset; j < end; ++j, ++slot) {
    Package& package = player.catalog.packages[static_cast<std::size_t>(j)];
    if (std::strcmp(package.fileName, player.currentPackage->fileName) == 0) {
      player.slotOccupied[slot] = 0;  // the package on the turntable leaves its slot empty
      continue;
    }
    Sprite& icon = package.picture;
    if (slot != player.draggedSlot) {
      icon.x = stripSlotX(slot);
      icon.y = stripY;
    }
    icon.radius = iconRadius;
    icon.angle = 0.0f;
    icon.pivotX = 0.0f;
    icon.pivotY = 0.0f;
    icon.colorKey = transparentColor;
    icon.draw();
    player.slotOccupied[slot] = 1;
  }
}

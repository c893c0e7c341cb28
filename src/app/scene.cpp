#include "app/scene.h"

#include <cmath>
#include <cstring>

#include "data/package_pictures.h"
#include "render/icon_texels.h"
#include "state/player_state.h"

namespace {

constexpr float stripY = 22.0f;

float stripSlotX(int slot) { return static_cast<float>(42 + 45 * slot); }

// An icon in the strip is the package's picture drawn as a 44 x 44 square. Where its copy gives
// the same pixels (every slot, and a dragged icon clear of the frame's edges) the copy is drawn;
// elsewhere the picture itself, read for the purpose.
void drawIcon(Package& package) {
  Sprite& picture = package.picture;
  if (package.icon.pixels && picture.colorKey == package.icon.colorKey && iconCopyIsExact(picture)) {
    Sprite::blit(player.frameBuffer.pixels, package.icon.pixels.get(), static_cast<int>(picture.x) - iconPixels / 2,
                 static_cast<int>(picture.y) - iconPixels / 2, iconPixels, iconPixels, picture.colorKey);
    return;
  }
  holdPackagePicture(package);
  picture.draw();
}

// One read per 64-byte cache line is enough to bring the line in.
void warmTexture(const std::uint32_t* texels) {
  if (!texels) return;
  constexpr int texelsPerLine = 16;
  std::uint32_t sum = 0;
  for (int i = 0; i < picturePixels * picturePixels; i += texelsPerLine) sum += texels[i];
  volatile std::uint32_t sink = sum;
  (void)sink;
}

}  // namespace

void warmSceneTextures() {
  if (player.currentPackage) warmTexture(player.currentPackage->picture.pixels.get());
  if (player.armSprite.width == picturePixels && player.armSprite.height == picturePixels)
    warmTexture(player.armSprite.pixels.get());
}

void composeFrame() {
  std::memcpy(player.frameBuffer.pixels, player.background.pixels, frameBytes);

  holdPackagePicture(*player.currentPackage);  // read by openPackage; here for a package laid on otherwise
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
    drawIcon(package);
    player.slotOccupied[slot] = 1;
  }
}

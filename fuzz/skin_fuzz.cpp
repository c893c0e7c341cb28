// Fuzz target: loadSkin on a "system.dat" of any length, then one whole frame composed with every
// sprite of the skin. The loader must fill each picture with exactly the bytes the file holds at its
// offset, leave the rest black (background) or transparent (sprites), keep every sprite its fixed
// size, and never read or draw outside a picture or the frame.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/scene.h"
#include "app/player_commands.h"
#include "data/skin.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "work_folder.h"

namespace {

// Whether `count` pixels of a picture at `offset` are what the file gives: its bytes while they last
// (a last pixel cut by the end keeps the rest of `fill`'s bytes), then `fill`.
bool pictureIs(const std::uint32_t* pixels, std::size_t count, const std::uint8_t* data, std::size_t size,
               std::size_t offset, std::uint32_t fill) {
  const std::size_t held = offset < size ? size - offset : 0;
  const std::size_t whole = std::min(count, held / 4);
  if (whole && std::memcmp(pixels, data + offset, whole * 4) != 0) return false;
  std::size_t i = whole;
  if (i < count && held % 4 != 0 && held / 4 == i) {
    std::uint32_t pixel = fill;
    std::memcpy(&pixel, data + offset + i * 4, held % 4);
    if (pixels[i++] != pixel) return false;
  }
  return std::all_of(pixels + i, pixels + count, [fill](std::uint32_t p) { return p == fill; });
}

void checkSprite(const Sprite& sprite, std::int32_t mode, std::int32_t width, std::int32_t height,
                 const std::uint8_t* data, std::size_t size, std::int32_t offset) {
  if (sprite.mode != mode || sprite.width != width || sprite.height != height || !sprite.pixels) std::abort();
  if (!pictureIs(sprite.pixels.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height), data, size,
                 static_cast<std::size_t>(offset), transparentColor))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = enterWorkFolder("skin");
  std::FILE* file = std::fopen(skinFileName, "wb");
  if (!file) return 0;
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);

  resetPlayerState();
  scriptedReset();
  loadSkin();
  if (!pictureIs(player.background.pixels, frameWidth * frameHeight, data, size, 0, 0)) std::abort();
  checkSprite(player.armSprite, Rotated, 256, 256, data, size, skinArmOffset);
  checkSprite(player.knobSprite, Blit, 28, 18, data, size, skinKnobOffset);
  checkSprite(player.rightArrowOff, Blit, 20, 45, data, size, skinRightArrowOffOffset);
  checkSprite(player.rightArrowOn, Blit, 20, 45, data, size, skinRightArrowOnOffset);
  checkSprite(player.leftArrowOff, Blit, 20, 45, data, size, skinLeftArrowOffOffset);
  checkSprite(player.leftArrowOn, Blit, 20, 45, data, size, skinLeftArrowOnOffset);

  // Two blank packages, so that the record, the arm, the knob, both arrows and an icon are drawn.
  player.catalog.packages.resize(2);
  player.catalog.packageCount = 2;
  for (int i = 0; i < 2; ++i) {
    Package& package = player.catalog.packages[static_cast<std::size_t>(i)];
    std::snprintf(package.fileName, sizeof package.fileName, "%d.znk", i);
    package.picture = Sprite(player.frameBuffer.pixels, Rotated, 256, 256);
    std::memset(package.picture.pixels.get(), 0x40, 256 * 256 * 4);
  }
  // The first package on the turntable as a drop puts it there (it has no song to start).
  openPackage(0);
  composeFrame();
  return 0;
}

#include "data/skin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "state/player_state.h"

namespace {

// Reads up to `count` bytes at `offset`; bytes the file does not hold keep what the caller put there.
// Only a regular file is read: a FIFO named system.dat must not stop the player before its window.
void readInto(const char* fileName, std::int32_t offset, void* out, std::size_t count) {
  InputFile file;
  if (!inputFileOpen(fileName, file, nullptr)) return;
  // A short count needs no handling here: loadSkin's buffers were filled beforehand, and
  // reportSkinProblems compares the file's size.
  const std::int64_t got = inputFileRead(file, offset, out, static_cast<std::int64_t>(count));
  (void)got;
  inputFileClose(file);
}

void makeSkinSprite(Sprite& sprite, std::int32_t mode, std::int32_t width, std::int32_t height,
                    std::int32_t offset, float x, float y) {
  sprite = Sprite(player.frameBuffer.pixels, mode, width, height);
  std::fill_n(sprite.pixels.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
              transparentColor);
  readSkinImage(skinFileName, offset, sprite);
  sprite.colorKey = transparentColor;
  sprite.findTexelBox();  // the tonearm is mostly key
  sprite.x = x;
  sprite.y = y;
}

// One line on stderr when the skin is missing or short; the player goes on without what it lacks.
void reportSkinProblems() {
  InputFile file;
  const char* why = nullptr;
  if (!inputFileOpen(skinFileName, file, &why)) {
    std::fprintf(stderr, "%s: %s: cannot open (%s); drawing without a skin\n", messageName, skinFileName, why);
    return;
  }
  const std::int64_t size = file.size;
  inputFileClose(file);
  if (size < skinFileSize)
    std::fprintf(stderr, "%s: %s: only %lld of %d bytes; the missing pictures are left transparent\n", messageName,
                 skinFileName, static_cast<long long>(size), skinFileSize);
}

}  // namespace

void loadBackground(const char* fileName) {
  std::memset(player.background.pixels, 0, frameBytes);
  readInto(fileName, 0, player.background.pixels, frameBytes);
}

// The sprite's size and buffer must be set already, since they decide how much is read: the arm
// takes 256 x 256 x 4 = 262144 bytes and so ends at 742144, where the knob starts.
void readSkinImage(const char* fileName, std::int32_t offset, Sprite& sprite) {
  readInto(fileName, offset, sprite.pixels.get(),
           static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4);
}

void loadSkin() {
  reportSkinProblems();
  player.turntableX = 116.0f;
  player.turntableY = 172.0f;
  player.turntableRadius = 115.0f;
  loadBackground(skinFileName);

  makeSkinSprite(player.armSprite, Rotated, 256, 256, skinArmOffset, 222.0f, 271.0f);
  player.armSprite.pivotX = 0.1484375f;
  player.armSprite.pivotY = 0.5078125f;
  player.armSprite.radius = 134.0f;
  makeSkinSprite(player.knobSprite, Blit, 28, 18, skinKnobOffset, 323.0f, static_cast<float>(knobTrackTop));
  makeSkinSprite(player.leftArrowOff, Blit, 20, 45, skinLeftArrowOffOffset, 10.0f, 22.0f);
  makeSkinSprite(player.leftArrowOn, Blit, 20, 45, skinLeftArrowOnOffset, 10.0f, 22.0f);
  makeSkinSprite(player.rightArrowOff, Blit, 20, 45, skinRightArrowOffOffset, 390.0f, 22.0f);
  makeSkinSprite(player.rightArrowOn, Blit, 20, 45, skinRightArrowOnOffset, 390.0f, 22.0f);
}

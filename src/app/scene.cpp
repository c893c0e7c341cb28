#include "app/scene.h"

#include <cstring>

#include "app/player_state.h"

void composeFrame() {
  std::memcpy(player.frameBuffer.pixels, player.background.pixels, frameBytes);
  drawIconStrip();
}

void drawIconStrip() {}

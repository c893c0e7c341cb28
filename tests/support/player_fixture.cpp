/*
 * Brings the global player state and the scripted window to a known start, then fills in a skin or
 * a catalog. Reset first: a later resetPlayerState would discard what the loaders put there.
 */
#include "support/player_fixture.h"

#include <algorithm>
#include <cstdio>

#include "app/window_procedure.h"
#include "data/skin.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"

void freshScriptedPlayer() {
  resetPlayerState();
  scriptedReset();
  player.mainWindow = windowCreate(ClientRect{0, 0, 400, 300}, "", windowProc);
}

void freshOfflineSession() {
  resetPlayerState();
  scriptedReset();
  soundReset();
  soundUseOfflineDriver();
}

void loadTestSkin(const SkinColours& colours) {
  writeFile(skinFileName, makeSkin(colours));
  loadSkin();
}

void makeCatalogInMemory(int count, int songs) {
  player.catalog.packages.resize(static_cast<std::size_t>(count));
  player.catalog.packageCount = count;
  for (int i = 0; i < count; ++i) {
    Package& p = player.catalog.packages[static_cast<std::size_t>(i)];
    std::snprintf(p.fileName, sizeof p.fileName, "missing-%02d.znk", i);
    p.picture = Sprite(player.frameBuffer.pixels, Rotated, 256, 256);
    // Package 2 gets 0x00000300, so a pixel's value tells which package it came from.
    std::fill_n(p.picture.pixels.get(), 256 * 256, 0x00000100u * static_cast<std::uint32_t>(i + 1));
    p.songCount = songs;
    p.songKind.assign(static_cast<std::size_t>(songs), PTR2);
    p.songOffset.assign(static_cast<std::size_t>(songs), 20);
    p.songSize.assign(static_cast<std::size_t>(songs), 100);
  }
  // Set after the resize, which may move the packages; count must be at least 1 for element 0 to
  // exist.
  player.currentPackage = &player.catalog.packages[0];
}

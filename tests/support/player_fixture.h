// The player's state made ready for a test on the scripted window, in the current folder.
#pragma once

#include <gtest/gtest.h>

#include "platform/sound_control.h"
#include "support/fixtures.h"

// The player's state as at process start, a fresh scripted window with the player's procedure.
void freshScriptedPlayer();

// For whole sessions (playerMain, startUp): the player's state and the scripted window as at
// process start, and the sound layer reset with its offline driver chosen for the next start-up.
void freshOfflineSession();

// A test of whole sessions: freshOfflineSession before, the sound layer reset after.
class OfflineSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { freshOfflineSession(); }
  void TearDown() override { soundReset(); }
};
// Writes a skin of these colours as system.dat and loads it.
void loadTestSkin(const SkinColours& colours = {});
// A catalog of `count` packages of `songs` songs each, in memory only: their files do not exist, so
// starting a song plays nothing, but songs and packages are chosen as usual. Package i's picture is
// filled with 0x00000100 * (i + 1). The first package is the open one.
void makeCatalogInMemory(int count, int songs);

// What the sound layer's calls share among themselves: which driver runs the mixer and how it was
// chosen. The program's thread alone reads and writes it.
#pragma once

#include "platform/sound/driver.h"
#include "platform/sound/setup_dialog.h"
#include "platform/sound_control.h"

struct SoundLayer {
  bool offlineRequested = false;
  int offlineRate = 44100;
  bool configured = false;
  SetupChoice choice;
  const SoundDriver* driver = nullptr;  // the one MIDASinit opened
  bool background = false;      // the driver runs the mixer by itself
};

extern SoundLayer soundLayer;

// The mixer's slot of an open stream; -1 for a stale, closed or null handle.
int soundStreamSlot(MIDASstreamHandle stream);

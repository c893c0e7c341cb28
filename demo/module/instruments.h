// The instruments of our module, synthesised from nothing but arithmetic, the same on every run.
//
// Pitched instruments hold whole cycles of a fixed length, so a note of the Amiga period table
// sounds at a known pitch: a cycle of 64 samples makes C-1 a C2 (bass), of 32 samples makes C-2 a
// C4 (lead and chords). Their sound changes during the attack and settles into a last cycle that
// loops. Drums are one-shots made to be played at C-3.
//
// Operations: makeInstruments, and the slot numbers of the instruments in instrument*.
#pragma once

#include <array>

#include "module/mod_file.h"

// Sample slots in the module, counted from 1 as pattern cells name them.
inline constexpr int kickSample = 1;
inline constexpr int snareSample = 2;
inline constexpr int closedHatSample = 3;
inline constexpr int openHatSample = 4;
inline constexpr int bassSample = 5;
inline constexpr int chordSample = 6;
inline constexpr int leadSample = 7;

// Fills the module's sample slots; the slots after the instruments carry the credits in their names.
void makeInstruments(std::array<ModSample, sampleSlots>& samples);


// The instruments of our module, synthesised from nothing but arithmetic, the same on every run.
//
// Pitched instruments hold whole cycles of a fixed length, so a note of the Amiga period table
// sounds at a known pitch: a cycle of 64 samples makes C-1 a C2 (bass), of 32 samples makes C-2 a
// C4 (lead and chords). Their sound changes during the attack and settles into a last cycle that
// loops. Drums are one-shots made to be played at C-3.
//
// Operations: makeInstruments, and the slot numbers of the instruments in kInstrument*.
#pragma once

#include <array>

#include "mod_file.h"

namespace demo::module {

// Sample slots in the module, counted from 1 as pattern cells name them.
inline constexpr int kKick = 1;
inline constexpr int kSnare = 2;
inline constexpr int kClosedHat = 3;
inline constexpr int kOpenHat = 4;
inline constexpr int kBass = 5;
inline constexpr int kChord = 6;
inline constexpr int kLead = 7;

// Fills the module's sample slots; the slots after the instruments carry the credits in their names.
void makeInstruments(std::array<ModSample, kSampleSlots>& samples);

}  // namespace demo::module

// "Vinyl Morning", the module of our own making: a four-channel tune in A minor at 125 beats a
// minute, about 77 seconds long, written as bars of drums, bass, arpeggio chords and a lead melody
// and turned into ProTracker patterns.
//
// Operations: composeVinylMorning.
#pragma once

#include "module/mod_file.h"

ModFile composeVinylMorning();


// Note names as the demo's songs are written: a letter A to G, a sharp (#) or a flat (b), the octave.
//
//   noteNumber("A4")   // 57: semitones from C0
#pragma once

#include <string>

// Semitones from C0 = 0 (A4 = 57); throws std::invalid_argument for anything else.
int noteNumber(const std::string& name);

// The SID tunes of our own making, as complete PSID files: C64 programs of ours, assembled here.
//
// "Needle Drop" is a short looping melody for three voices: a pulse-width-swept lead, an
// octave-bouncing sawtooth bass and fast arpeggio chords, eight bars in A minor at 125 beats a minute.
// The test tone plays one steady note on voice 1, a triangle wave whose frequency register is
// testToneRegister, which at the PAL clock of 985248 Hz sounds at testToneHz (439.97 Hz, an A4).
//
// Operations: buildNeedleDrop, buildTestTone; sidFrequencyRegister for a pitch in Hz.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr double palClock = 985248.0;
inline constexpr uint16_t testToneRegister = 7492;
inline constexpr double testToneHz = testToneRegister * palClock / 16777216.0;

uint16_t sidFrequencyRegister(double hz);

std::vector<uint8_t> buildNeedleDrop();
std::vector<uint8_t> buildTestTone();


// Hand-assembled PSID tunes for tests.
#pragma once

#include <cstdint>
#include <vector>

// A PSID v2 tune of `songs` songs; song k (0-based) plays a steady triangle wave of
// frequencies[k] Hz; `startSong` is 1-based, as in the header.
std::vector<std::uint8_t> toneTune(const std::vector<double>& frequencies, int startSong);

// A PSID v2 header for hand-made broken tunes: version, data offset, load address as given.
std::vector<std::uint8_t> psidHeader(int version, int dataOffset, int loadAddress, int initAddress, int playAddress);

// Tunes whose 6502 code never returns, which the emulator follows for ever:
// init is "JMP $1000", so the song never gets past its initialisation;
std::vector<std::uint8_t> initNeverReturnsTune();
// init starts a steady triangle wave of `frequency` Hz, and the play routine, called at 50 Hz,
// loops for ever at its call number `playCalls` (counted from the last init; the emulator makes
// up to 500 calls of its own while it initialises a song, so above 500 the hang comes in a render).
std::vector<std::uint8_t> playStopsReturningTune(double frequency, int playCalls);

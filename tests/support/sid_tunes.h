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

// Tunes whose code returns but costs more than real time allows, or just less. The play routine
// of busyPlayTune is a delay loop of 3 + 131,843 x outerLoops instructions (LDA, STA, then
// outerLoops times: LDY #0, 256 times (LDX #0, 256 x (DEX, BNE), DEY, BNE), DEC, BNE; then RTS):
// 10 loops make 1,318,433 instructions, 75 make 9,888,228. With ciaTimer > 0 the header asks for
// CIA timing and init sets CIA 1 timer A to ciaTimer cycles (16: the emulator calls play
// 61,578 times a second); with 0, play is called at 50 Hz.
std::vector<std::uint8_t> busyPlayTune(int outerLoops, int ciaTimer);
// Play is a loop of 2 + 4 x (2 x innerLoops + 3) instructions (LDY #4, 4 times (LDX #innerLoops,
// innerLoops x (DEX, BNE), DEY, BNE), RTS), called at the rate CIA 1 timer A of ciaTimer cycles
// gives: 985 cycles make 1000 calls a second.
std::vector<std::uint8_t> ciaLoopTune(int innerLoops, int ciaTimer);

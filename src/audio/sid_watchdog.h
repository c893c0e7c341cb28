// A time limit on every call into libsidplay1. Its 6510 interpreter runs a tune's init and play
// routines until they return, with no limit of its own, so a tune whose code loops for ever would
// hang the player's one thread (and with it the window). The watchdog is a thread that sleeps while
// no call is armed; when an armed call outlives its limit, it makes every byte of the emulated RAM an
// RTS, so that whatever the emulated CPU runs next returns at once and the call ends.
//
//   sidWatchdogArm(limit);  sidEmuFillBuffer(...);  if (sidWatchdogDisarm()) ... the tune is broken ...
//
// A tune that was broken out of has garbage in its memory: the caller must not run it again. The
// emulator itself is fine: the next tune's initialisation loads its memory afresh.
#pragma once

#include <cstdint>

// Starts the limit for one call (the thread is made on the first arm).
void sidWatchdogArm(std::int32_t milliseconds);
// Ends it; true when the call had outlived its limit and was broken out of.
bool sidWatchdogDisarm();

// The player's end of last resort, for when its own shutdown cannot run or does not come in time: a
// quit signal left unanswered because the program is stuck in a call that does not return (a display
// that stopped answering), or the X server gone before the window exists. What must not be left
// behind (the module copy) is removed, and the process ends with status 0, the player's one exit
// status; nothing else of the shutdown runs (the settings are not written).
//
//   lastResortAdd(removeModuleCopy);   // once, by the unit that made something to remove
//   lastResortEnd();                   // from any thread; does not return
//
// The work is run on the calling thread while the program's own threads may be anywhere: it must
// not wait for them (no lock the program holds, no stdio).
#pragma once

// Adds work for the end of last resort, run in the order added. At most lastResortMostWork; more
// is ignored.
constexpr int lastResortMostWork = 4;
void lastResortAdd(void (*work)());

// Runs the work added and ends the process with status 0. A second caller, on another thread,
// waits for the first to end the process.
[[noreturn]] void lastResortEnd();

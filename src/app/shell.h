// The player's shell: start-up, one pass of the main loop, and shutdown. The platform drives them,
// so the order of start-up is written once, here:
//
//   startUp(options);          // window, skin, catalog, sound set-up, first package
//   while (runPass()) {}       // false once the quit message has been taken
//   return shutDown();         // playback and sound layer stopped, temp.mod removed; always 0
//
// playerMain is exactly those lines (the desktop's entry). A browser's frame callback would call
// runPass once per frame and shutDown when it returns false. znk preview, znk wav, the benchmarks
// and the tests start the same way on the scripted window, most with the offline sound driver.
#pragma once

#include <cstdint>

#include "app/command_line.h"
#include "platform/window.h"

// The player's start-up, in the order the rest of the program relies on; it ends with the first
// package on the turntable and its first song playing. A cancelled set-up dialog ends the process
// at once with status 0 (windowExitProcess).
void startUp(const PlayerOptions& options);

// One pass of the main loop (false, doing nothing else, once it takes the quit message). Paced (the
// default): every pending message, the SID pump, a title step while minimised or else a frame if
// one is due at the display's rate (frame_pacing.h), then a sleep in windowWaitMessage until a
// message comes or the next thing is due. Unpaced (options.unpaced), the loop as designed, which
// never waits: at most one message, the pump, then a title step or a frame composed and presented
// (none while no package is open).
bool runPass();

// Stops playback and the sound layer and removes temp.mod; returns the quit message's wParam, the
// exit status. With ZUNK_LOOP_STATS set in the environment at start-up, first prints the loop's
// counts on stderr.
std::int32_t shutDown();

// Runs the player until the window is closed or q is pressed; always returns 0.
std::int32_t playerMain(const PlayerOptions& options = {});

// A 400N x 300N client rectangle, N the scale, centred on a screen of the given size.
ClientRect centredClientRect(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t scale = 1);

// One pass's title scrolling while minimised: at most one step per 200 ms, counted from the
// activation, showing 30 characters of marqueeText.
void scrollMarquee();

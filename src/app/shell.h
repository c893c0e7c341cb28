// The player's shell: the entry function with start-up, the main loop and shutdown.
//
//   int status = playerMain();   // runs until the window is closed; always returns 0
//
#pragma once

#include <cstdint>

#include "platform/window.h"

std::int32_t playerMain();

// A 400 x 300 client rectangle centred on a screen of the given size.
ClientRect centredClientRect(std::int32_t screenWidth, std::int32_t screenHeight);

// One pass's title scrolling while minimised: at most one step per 200 ms, counted from the
// activation, showing 30 characters of marqueeText.
void scrollMarquee();

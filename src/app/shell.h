// The player's shell: the entry function with start-up, the main loop and shutdown.
//
//   int status = playerMain();   // runs until the window is closed; always returns 0
//
// Every title change of the program goes through setWindowTitle.
#pragma once

#include <cstdint>

#include "platform/window.h"

std::int32_t playerMain();

void setWindowTitle(const char* text);

// A 400 x 300 client rectangle centred on a screen of the given size.
ClientRect centredClientRect(std::int32_t screenWidth, std::int32_t screenHeight);

// One pass's title scrolling while minimised: at most one step per 200 ms, counted from the
// activation, showing 30 characters of marqueeText.
void scrollMarquee();

// Formats into a title buffer of titleSize bytes, cut to fit; outside text only ever fills %s.
void formatTitle(char* buffer, const char* format, const char* text);

// The player's shell: the entry function with start-up, the main loop and shutdown.
//
//   int status = playerMain(options);   // runs until the window is closed or q; always returns 0
//
// Every title change of the program goes through setWindowTitle.
#pragma once

#include <cstdint>

#include "app/command_line.h"
#include "platform/window.h"

std::int32_t playerMain(const PlayerOptions& options = {});

void setWindowTitle(const char* text);

// A 400N x 300N client rectangle, N the scale, centred on a screen of the given size.
ClientRect centredClientRect(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t scale = 1);

// One pass's title scrolling while minimised: at most one step per 200 ms, counted from the
// activation, showing 30 characters of marqueeText.
void scrollMarquee();

// Formats into a title buffer of titleSize bytes, cut to fit; outside text only ever fills %s.
void formatTitle(char* buffer, const char* format, const char* text);

// The window procedure: pointer controls (knob, tonearm, strip arrows, icon drag), the keys
// (app/keys.h), activation and destruction of the window.
//
// Every message it handles returns 1; the rest go to the default handling.
#pragma once

#include <cstdint>

#include "platform/window.h"

// The angle of (x, y) about the tonearm's pivot: 0 straight above it, pi/2 level with it, pi below;
// not a number on the pivot itself.
double pointerAngle(std::int32_t x, std::int32_t y);

std::int32_t windowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

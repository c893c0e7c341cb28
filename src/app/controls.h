// The window procedure: pointer controls (knob, tonearm, strip arrows, icon drag), activation and
// destruction of the window.
//
// Every message it handles returns 1; the rest go to the default handling.
#pragma once

#include <cstdint>

#include "platform/window.h"

std::int32_t windowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// The window procedure: the one place where the window's messages reach the player. Pointer
// messages go to the pointer controls (app/controls.h), key presses to the keys (app/keys.h), the
// window's destruction to the quit command; activation shows the whole title again and starts the
// minimised window's marquee.
//
//   window = windowCreate(rect, "ZUNK! Musicdisk", windowProc);
//
// Every message it handles returns 1; the rest go to the default handling.
#pragma once

#include <cstdint>

#include "platform/window.h"

std::int32_t windowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

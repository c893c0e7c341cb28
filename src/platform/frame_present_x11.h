// The frame on an X11 window through the X server's RENDER extension: the player sends the X server
// the changed parts of the 400 x 300 frame only, into a pixmap of that size (through shared memory
// where the server offers it), and the server enlarges them into the window with a nearest-neighbour
// transform. Neither the player nor the socket nor the server's copy grows with the scale; only the
// server's writing of the window's pixels does. Kept apart so that Xlib's macros meet no other code.
//
//   if (x11PresenterOpen(sdlWindow, scale)) ... x11PresenterShow(frame, rects, n);
//   x11PresenterClose();                 // before the window is destroyed
#pragma once

#include <cstdint>

#include "platform/frame_changes.h"

struct SDL_Window;

// Takes SDL's X11 window for the presentations that follow; false when it is not an X11 window, the
// server lacks RENDER or the window's visual is not 24-bit true colour, and then nothing is kept.
bool x11PresenterOpen(SDL_Window* window, std::int32_t scale);

// Sends the rectangles of the frame (rows of 400 pixels) and has the server draw them enlarged in
// the window, whose client area the frame fills from its top-left corner; false when a request could
// not be made.
bool x11PresenterShow(const std::uint32_t* frame, const FrameRect* rects, std::int32_t count);

void x11PresenterClose();

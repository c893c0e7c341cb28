// The paced loop's sleep on X11, on the X connection itself: SDL's own wait pumps the connection
// several times a pass (each pump a read that finds nothing), some thousand failed reads a second
// at 60 frames; this checks what Xlib has queued, which costs no system call, and then sleeps in one
// poll of the connection and the descriptor the loop also serves. Kept apart so that Xlib's macros
// meet no other code.
//
//   if (x11NothingToRead(sdlWindow)) ...skip SDL's pump...
//   const int woke = x11WaitReadable(sdlWindow, descriptor, milliseconds);   // -1: not X11
#pragma once

#include <cstdint>

struct SDL_Window;

// True when Xlib has queued no event and the X connection has nothing to read (one poll that does
// not wait); false when it has, or the window is not on X11.
bool x11NothingToRead(SDL_Window* window);

// 1 when the X connection has events (queued or to read), `descriptor` (-1 for none) is readable,
// a signal ended the sleep or the connection has broken (x11_connection.h); 0 when `milliseconds`
// passed; -1 when the window is not on X11 and nothing was waited for.
int x11WaitReadable(SDL_Window* window, int descriptor, std::int32_t milliseconds);

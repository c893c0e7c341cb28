// Whether the window's X server is still there. Xlib's own answer to a broken connection (the server
// killed or gone) is to print a line and exit(1) from inside whichever call met it, without the
// player's shutdown and its status 0. Here a break of the window's connection is noted instead:
// Xlib's calls on it then return at once without doing anything, and the window layer closes the
// window as if asked, so the program ends as usual. Kept apart so that Xlib's macros meet no other
// code.
//
//   x11ConnectionCatchBreaks();        // before the window system opens its connection
//   x11ConnectionWatch(sdlWindow);     // once the window exists
//   if (x11ConnectionBroken()) ...     // on every message peek and wait: close the window
//
// A connection that breaks before the window exists, or another of the player's own (the one read
// for the desktop's resources), leaves it nothing to save: one line on stderr and the end of last
// resort (platform/last_resort.h), status 0. In a child process (SDL's message box runs in one) a
// break ends that child, with status 1, and nothing else.
#pragma once

struct SDL_Window;

// Takes over what Xlib does when a connection breaks. Nothing without X11.
void x11ConnectionCatchBreaks();

// From now on a break of the connection that `window` is on is noted, not fatal. Nothing when the
// window is not on X11.
void x11ConnectionWatch(SDL_Window* window);

// True once the watched connection has broken.
bool x11ConnectionBroken();

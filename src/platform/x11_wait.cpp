#include "platform/x11_wait.h"

#include "platform/x11_connection.h"

#if defined(ZUNK_HAVE_X11) && !defined(_WIN32)
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace {

SDL_Window* known = nullptr;
Display* display = nullptr;

Display* displayOf(SDL_Window* window) {
  if (window != known) {
    known = window;
    display = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) display = info.info.x11.display;
  }
  return display;
}

}  // namespace

bool x11NothingToRead(SDL_Window* window) {
  if (!displayOf(window) || XEventsQueued(display, QueuedAlready) > 0) return false;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return poll(&connection, 1, 0) == 0;
}

int x11WaitReadable(SDL_Window* window, int descriptor, std::int32_t milliseconds) {
  if (!displayOf(window)) return -1;
  // What the program asked of the server (a title, a frame) goes out before the sleep. A connection
  // that broke (then or before) is readable for ever: the caller is told at once, and closes.
  XFlush(display);
  if (x11ConnectionBroken() || XEventsQueued(display, QueuedAlready) > 0) return 1;
  pollfd descriptors[2] = {{ConnectionNumber(display), POLLIN, 0}, {descriptor, POLLIN, 0}};
  const int ready = poll(descriptors, descriptor >= 0 ? 2 : 1, milliseconds);
  return ready == 0 ? 0 : 1;  // an error or a signal: the caller looks at its messages
}
#else
bool x11NothingToRead(SDL_Window*) { return false; }
int x11WaitReadable(SDL_Window*, int, std::int32_t) { return -1; }
#endif

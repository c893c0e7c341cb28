/*
 * Turns a broken X connection from a process exit into a flag that can be polled. Xlib runs
 * noteBreak on a break, which sets the flag; for the watched display it returns, and goOn then
 * runs in place of the exit.
 */
#include "platform/x11_connection.h"

#if defined(ZUNK_HAVE_X11) && !defined(_WIN32)
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

#include "platform/last_resort.h"

namespace {

Display* watched = nullptr;
pid_t owner = 0;
bool broken = false;

// Xlib calls this first, then the connection's exit handler; only a watched connection's returns.
int noteBreak(Display* display) {
  // A forked child inherits this handler but has another pid; _exit skips the exit handlers and
  // stdio buffers copied from the parent.
  if (getpid() != owner) _exit(1);
  if (!broken) std::fprintf(stderr, "zunk: the X server has gone (%s)\n", display ? DisplayString(display) : "");
  broken = true;
  if (display == watched) return 0;
  lastResortEnd();
}

void goOn(Display*, void*) {}

}  // namespace

void x11ConnectionCatchBreaks() {
  owner = getpid();
  XSetIOErrorHandler(noteBreak);
}

void x11ConnectionWatch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return;
  watched = info.info.x11.display;
  XSetIOErrorExitHandler(watched, goOn, nullptr);
}

bool x11ConnectionBroken() { return broken && watched; }
#else
void x11ConnectionCatchBreaks() {}
void x11ConnectionWatch(SDL_Window*) {}
bool x11ConnectionBroken() { return false; }
#endif

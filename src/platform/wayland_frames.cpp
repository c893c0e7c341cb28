/*
 * Keeps a short list of unanswered frame callbacks and judges from its length and its oldest entry
 * whether the next frame should wait and whether the window is hidden. waylandFramesAsk appends a
 * callback with the time it was asked for, and frameDone takes it out again while SDL pumps
 * events, so the pump has to keep running while frames wait. Without ZUNK_HAVE_WAYLAND the same
 * calls do nothing and report neither state.
 */
#include "platform/wayland_frames.h"

#if defined(ZUNK_HAVE_WAYLAND)
#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

namespace {

constexpr std::uint32_t hiddenAfterMilliseconds = 1000;

// The callbacks of the frames committed and not yet answered, oldest first.
struct Asked {
  wl_callback* callback = nullptr;
  std::uint32_t at = 0;
};
Asked outstanding[waylandFramesMostUnanswered];
int outstandingCount = 0;
int mostUnanswered = waylandFramesMostUnanswered;
SDL_Window* surfaceWindow = nullptr;
wl_surface* surface = nullptr;

// Closing the gap keeps the oldest first: when the first of two is answered, the second moves to
// index 0 and its time is what waylandFramesHidden measures from.
void frameDone(void*, wl_callback* callback, std::uint32_t) {
  wl_callback_destroy(callback);
  for (int i = 0; i < outstandingCount; ++i) {
    if (outstanding[i].callback != callback) continue;
    for (int j = i + 1; j < outstandingCount; ++j) outstanding[j - 1] = outstanding[j];
    outstanding[--outstandingCount] = Asked{};
    return;
  }
}

const wl_callback_listener listener = {frameDone};

}  // namespace

// Lowering the limit drops no callback, so two may be outstanding under a limit of 1; hence the >=
// in the comparisons.
void waylandFramesDrawnInSoftware(bool software) { mostUnanswered = software ? 1 : waylandFramesMostUnanswered; }

void waylandFramesAsk(SDL_Window* window) {
  if (outstandingCount >= mostUnanswered) return;
  // The window's surface, asked of SDL once for the window (it stays while the window lives).
  if (window != surfaceWindow) {
    surfaceWindow = window;
    // Stays null for a window that is not on Wayland, so SDL is not asked again at each frame.
    surface = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND) surface = info.info.wl.surface;
  }
  if (!surface) return;
  // SDL dispatches the connection's default queue in its event pump, where the answer arrives.
  wl_callback* callback = wl_surface_frame(surface);
  if (!callback) return;
  wl_callback_add_listener(callback, &listener, nullptr);
  outstanding[outstandingCount++] = Asked{callback, SDL_GetTicks()};
}

bool waylandFramesWaiting() { return outstandingCount >= mostUnanswered; }

bool waylandFramesHidden(std::uint32_t now) {
  // Unsigned subtraction holds across the clock's wrap: asked at 0xFFFFFF00 and now 0x300 gives
  // 1024, which is hidden.
  return outstandingCount > 0 && now - outstanding[0].at >= hiddenAfterMilliseconds;
}

void waylandFramesForget() {
  for (int i = 0; i < outstandingCount; ++i) wl_callback_destroy(outstanding[i].callback);
  for (Asked& asked : outstanding) asked = Asked{};
  outstandingCount = 0;
  // Forgetting the window too makes the next ask look up the surface afresh, even if a new window
  // gets the old address.
  surfaceWindow = nullptr;
  surface = nullptr;
}
#else
void waylandFramesDrawnInSoftware(bool) {}
void waylandFramesAsk(SDL_Window*) {}
bool waylandFramesWaiting() { return false; }
bool waylandFramesHidden(std::uint32_t) { return false; }
void waylandFramesForget() {}
#endif

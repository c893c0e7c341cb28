#include "platform/wayland_frames.h"

#if defined(ZUNK_HAVE_WAYLAND)
#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

namespace {

constexpr std::uint32_t hiddenAfterMilliseconds = 1000;

wl_callback* outstanding = nullptr;
std::uint32_t askedAt = 0;

void frameDone(void*, wl_callback* callback, std::uint32_t) {
  wl_callback_destroy(callback);
  if (callback == outstanding) outstanding = nullptr;
}

const wl_callback_listener listener = {frameDone};

}  // namespace

void waylandFramesAsk(SDL_Window* window) {
  if (outstanding) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
  // SDL dispatches the connection's default queue in its event pump, where the answer arrives.
  outstanding = wl_surface_frame(info.info.wl.surface);
  if (!outstanding) return;
  wl_callback_add_listener(outstanding, &listener, nullptr);
  askedAt = SDL_GetTicks();
}

bool waylandFramesHidden(std::uint32_t now) { return outstanding && now - askedAt >= hiddenAfterMilliseconds; }

void waylandFramesForget() {
  if (outstanding) wl_callback_destroy(outstanding);
  outstanding = nullptr;
}
#else
void waylandFramesAsk(SDL_Window*) {}
bool waylandFramesHidden(std::uint32_t) { return false; }
void waylandFramesForget() {}
#endif

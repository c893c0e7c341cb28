// SDL2 window backend: the player's one window on a real display.
//
// Contract notes (see window.h): the pointer is never captured, so pointer events outside the
// client area (X11 delivers them during a press) are dropped; focus, minimise and restore become
// WM_ACTIVATE; a close request (the close box, SIGTERM, SIGINT, SIGHUP, SIGQUIT) destroys the window
// and delivers WM_DESTROY at once.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/quit_signals.h"
#include "platform/window.h"

struct WindowRecord {
  SDL_Window* sdlWindow = nullptr;
  SDL_Surface* surface = nullptr;
  WindowProcedure procedure = nullptr;
  ClientRect client;
  bool minimized = false;
  bool active = false;  // WM_ACTIVATE is sent on changes only, as the window system does
};

namespace {

WindowRecord theWindow;
std::deque<WindowMessage> posted;
bool videoReady = false;

void ensureVideo() {
  if (videoReady) return;
  // The software surface must not go through OpenGL; the design never captures the pointer; the
  // click that focuses the window is a click like any other.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  // Without any display SDL would fall back to an invisible offscreen window (after libraries print
  // their own complaints): say plainly what is missing instead.
  const bool displayNamed = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!driverChosen && !displayNamed) {
    std::fprintf(stderr, "zunk: needs a graphical display (DISPLAY is not set)\n");
    windowExitProcess(0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "zunk: cannot open a window: %s\n", SDL_GetError());
    windowExitProcess(0);
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driverChosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr, "zunk: needs a graphical display (DISPLAY is not set or cannot be opened)\n");
    windowExitProcess(0);
  }
  quitSignalsCatch();
  videoReady = true;
}

std::intptr_t packPoint(int x, int y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y) & 0xFFFF) << 16 |
                                    (static_cast<std::uint32_t>(x) & 0xFFFF));
}

bool insideClient(int x, int y) { return x >= 0 && y >= 0 && x < 400 && y < 300; }

std::uintptr_t activationParam(bool active, bool minimized) {
  return (active ? 1u : 0u) | (static_cast<std::uintptr_t>(minimized ? 1 : 0) << 16);
}

void destroyWindow() {
  if (!theWindow.sdlWindow) return;
  SDL_DestroyWindow(theWindow.sdlWindow);
  theWindow.sdlWindow = nullptr;
  theWindow.surface = nullptr;
  if (theWindow.procedure) theWindow.procedure(&theWindow, WM_DESTROY, 0, 0);
}

// Turns one SDL event into a message; false when the event means nothing to the program.
bool translate(const SDL_Event& event, WindowMessage* message) {
  message->window = &theWindow;
  message->wParam = 0;
  message->lParam = 0;
  switch (event.type) {
    case SDL_QUIT:
      destroyWindow();
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          destroyWindow();
          return false;
        case SDL_WINDOWEVENT_MINIMIZED:
          theWindow.minimized = true;
          theWindow.active = false;
          message->message = WM_ACTIVATE;
          message->wParam = activationParam(false, true);
          return true;
        case SDL_WINDOWEVENT_RESTORED:
          if (!theWindow.minimized) return false;
          theWindow.minimized = false;
          theWindow.active = true;
          message->message = WM_ACTIVATE;
          message->wParam = activationParam(true, false);
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (theWindow.active == (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)) return false;
          theWindow.active = !theWindow.active;
          message->message = WM_ACTIVATE;
          message->wParam =
              activationParam(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED, theWindow.minimized);
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
          theWindow.surface = nullptr;  // fetched again at the next presentation
          return false;
        default:
          return false;
      }
    case SDL_MOUSEMOTION:
      if (!insideClient(event.motion.x, event.motion.y)) return false;
      message->message = WM_MOUSEMOVE;
      message->lParam = packPoint(event.motion.x, event.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !insideClient(event.button.x, event.button.y)) return false;
      message->message = event.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      message->lParam = packPoint(event.button.x, event.button.y);
      return true;
    default:
      return false;
  }
}

}  // namespace

void windowScreenSize(std::int32_t* width, std::int32_t* height) {
  ensureVideo();
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    *width = mode.w;
    *height = mode.h;
  } else {
    *width = 400;
    *height = 300;
  }
}

WindowHandle windowCreate(const ClientRect& client, const char* title, WindowProcedure procedure) {
  ensureVideo();
  theWindow.procedure = procedure;
  theWindow.client = client;
  theWindow.sdlWindow = SDL_CreateWindow(title, client.left, client.top, client.right - client.left,
                                         client.bottom - client.top, SDL_WINDOW_HIDDEN);
  if (!theWindow.sdlWindow) {
    std::fprintf(stderr, "zunk: cannot create the window: %s\n", SDL_GetError());
    windowExitProcess(0);
  }
  return &theWindow;
}

void windowShow(WindowHandle window) {
  if (!window || !window->sdlWindow) return;
  SDL_ShowWindow(window->sdlWindow);
  // X11 window managers place the frame, not the client area, at the requested point; once the
  // frame's borders are known, SDL moves the window so that the client area lands where asked.
  int top = 0, left = 0, bottom = 0, right = 0;
  // Without a window manager there are no borders: give up waiting after about 300 ms.
  for (int tries = 0; tries < 60; ++tries) {
    if (SDL_GetWindowBordersSize(window->sdlWindow, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right) != 0)
      break;
    SDL_PumpEvents();
    SDL_Delay(5);
  }
  SDL_SetWindowPosition(window->sdlWindow, window->client.left, window->client.top);
  SDL_RaiseWindow(window->sdlWindow);
  window->active = true;
  if (window->procedure) window->procedure(window, WM_ACTIVATE, activationParam(true, false), 0);
}

ClientRect windowClientRect(WindowHandle window) {
  if (!window) return {};
  return ClientRect{0, 0, window->client.right - window->client.left, window->client.bottom - window->client.top};
}

void windowSetTitle(WindowHandle window, const char* text) {
  if (window && window->sdlWindow) SDL_SetWindowTitle(window->sdlWindow, text);
}

bool windowPeekMessage(WindowMessage* message) {
  // A quit signal closes the window as SDL's quit event does; WM_DESTROY then queues WM_QUIT.
  if (quitSignalCaught()) destroyWindow();
  for (;;) {
    if (!posted.empty()) {
      *message = posted.front();
      posted.pop_front();
      return true;
    }
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return false;
    if (translate(event, message)) return true;
  }
}

std::int32_t windowDispatchMessage(const WindowMessage& message) {
  WindowHandle w = message.window;
  if (!w || !w->procedure) return 0;
  return w->procedure(w, message.message, message.wParam, message.lParam);
}

std::int32_t windowDefaultProcedure(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void windowPostQuitMessage(std::int32_t exitCode) {
  WindowMessage m;
  m.message = WM_QUIT;
  m.wParam = static_cast<std::uintptr_t>(exitCode);
  posted.push_back(m);
}

void windowPresent(WindowHandle window, const std::uint32_t* frame, std::int32_t left, std::int32_t top) {
  if (!window || !window->sdlWindow) return;
  if (!window->surface) window->surface = SDL_GetWindowSurface(window->sdlWindow);
  SDL_Surface* surface = window->surface;
  if (!surface || surface->format->BytesPerPixel != 4) return;
  const int rows = surface->h - top < 300 ? surface->h - top : 300;
  const int columns = surface->w - left < 400 ? surface->w - left : 400;
  if (rows <= 0 || columns <= 0) return;
  auto* destination = static_cast<std::uint8_t*>(surface->pixels) + top * surface->pitch + left * 4;
  // The surface is XRGB8888 like the frame: with a 1600-byte pitch the frame goes over in one copy.
  if (surface->pitch == 1600 && columns == 400 && left == 0) {
    std::memcpy(destination, frame, static_cast<std::size_t>(rows) * 1600);
  } else {
    for (int r = 0; r < rows; ++r)
      std::memcpy(destination + r * surface->pitch, frame + r * 400, static_cast<std::size_t>(columns) * 4);
  }
  SDL_UpdateWindowSurface(window->sdlWindow);
}

std::uint32_t windowTickCount() { return SDL_GetTicks(); }

void windowExitProcess(std::int32_t status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

// SDL2 window backend: the player's one window on a real display.
//
// Contract notes (see window.h, which also says what each call does when it fails): the pointer is
// never captured, so pointer events outside the client area (X11 delivers them during a press) are
// dropped; focus, minimise and restore become WM_ACTIVATE; a close request (the close box, SIGTERM,
// SIGINT, SIGHUP, SIGQUIT) destroys the window and delivers WM_DESTROY at once, and so does losing
// the display (the X server or the Wayland compositor gone). At scale N the
// window is 400N x 300N pixels and pointer positions are divided by N; on a Wayland output of scale S
// that is 400N/S x 300N/S of SDL's points with S pixels a point (platform/frame_present_sdl.h says
// how the frame gets there). The window appears with its first frame, not black before it.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#ifndef _WIN32
#include <poll.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "platform/display_scale.h"
#include "platform/frame_present_sdl.h"
#include "platform/quit_signals.h"
#include "platform/utf8_text.h"
#include "platform/session_bus_probe.h"
#include "platform/user_message.h"
#include "platform/window.h"
#include "platform/x11_connection.h"
#include "platform/x11_resources.h"
#include "platform/wayland_frames.h"
#include "platform/x11_wait.h"

struct WindowRecord {
  SDL_Window* sdlWindow = nullptr;
  WindowProcedure procedure = nullptr;
  ClientRect client;
  bool minimized = false;
  bool active = false;  // WM_ACTIVATE is sent on changes only, as the window system does
  bool showPending = false;  // windowShow has activated it; it appears with the first frame
  bool hidden = false;       // a compositor that answers no frame callback: minimised, as told
  std::uint32_t firstPeekTick = 0;
  bool peekedWhilePending = false;
};

namespace {

WindowRecord theWindow;
std::deque<WindowMessage> posted;
bool videoReady = false;
std::int32_t requestedScale = 0;
std::int32_t scale = 1;
bool scaleDecided = false;
// Pixels per SDL point: the compositor's output scale on Wayland, 1 on X11.
std::int32_t pixelsPerPoint = 1;
bool onX11 = false;
std::uint32_t lastPumpTick = 0;

bool driverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, name) == 0;
}

// The output scale a Wayland compositor gives the desktop: SDL reports the desktop in points and
// lists the output's own mode, in pixels, beside it. 1 where it does not tell.
std::int32_t compositorScale() {
  SDL_DisplayMode desktop, native;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || SDL_GetDisplayMode(0, 0, &native) != 0 || desktop.w <= 0)
    return 1;
  const std::int32_t ratio = (native.w + desktop.w / 2) / desktop.w;
  return ratio >= 1 && ratio <= displayScaleLargest ? ratio : 1;
}

#ifndef _WIN32
// SDL's own D-Bus set-up in SDL_InitSubSystem waits for the session bus without a time limit. A bus
// that takes connections and never answers is found out first, in a bounded time, and SDL then
// meets an address it refuses at once; the media controls keep off it too (sessionBusSilent).
void initVideoOffASilentBus() {
  if (sessionBusAnswers(2000)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
  } else {
    std::fprintf(stderr, "zunk: the session bus does not answer; the desktop's media controls do not see the player\n");
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const int status = SDL_InitSubSystem(SDL_INIT_VIDEO);
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    if (status == 0) return;
  }
  userMessage(stderr, "zunk: cannot open a window: %s", SDL_GetError());
  windowExitProcess(0);
}
#else
void initVideoOffASilentBus() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
  userMessage(stderr, "zunk: cannot open a window: %s", SDL_GetError());
  windowExitProcess(0);
}
#endif

void ensureVideo() {
  if (videoReady) return;
  // Opening the display may not return (a server or compositor that accepts and never answers):
  // quit signals are the player's from before it, and SDL leaves them alone.
  quitSignalsCatch();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  x11ConnectionCatchBreaks();
  // The design never captures the pointer; the click that focuses the window is a click like any
  // other; the paced loop never waits in a present.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  // Without any display SDL would fall back to an invisible offscreen window (after libraries print
  // their own complaints): say plainly what is missing instead.
  const bool displayNamed = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!driverChosen && !displayNamed) {
    userMessage(stderr, "zunk: needs a graphical display (DISPLAY is not set)");
    windowExitProcess(0);
  }
  initVideoOffASilentBus();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driverChosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    userMessage(stderr, "zunk: needs a graphical display (DISPLAY is not set or cannot be opened)");
    windowExitProcess(0);
  }
  // Where the window system reads the window's pixels from memory the player writes (X11's shared
  // image, Windows' DIB, SDL's in-memory drivers), enlarging the changed tiles into it is the cheapest
  // way to the screen, and the surface must not go through OpenGL; elsewhere (Wayland) the renderer.
  onX11 = driverIs("x11");
  const bool ownSurface = onX11 || driverIs("windows") || driverIs("dummy") || driverIs("offscreen");
  if (ownSurface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  framePresentUseRenderer(!ownSurface);
  if (driverIs("wayland")) pixelsPerPoint = compositorScale();
  videoReady = true;
}

std::intptr_t packPoint(int x, int y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y) & 0xFFFF) << 16 |
                                    (static_cast<std::uint32_t>(x) & 0xFFFF));
}

// Pointer positions come in SDL's points.
bool insideClient(int x, int y) {
  return x >= 0 && y >= 0 && x * pixelsPerPoint < 400 * scale && y * pixelsPerPoint < 300 * scale;
}

// Points of the client area to frame pixels.
std::intptr_t packFramePoint(int x, int y) {
  return packPoint(x * pixelsPerPoint / scale, y * pixelsPerPoint / scale);
}

std::int32_t chooseScale() {
  SDL_DisplayMode mode;
  DesktopHints hints;
  hints.gdkScale = SDL_getenv("GDK_SCALE");
  hints.qtScaleFactor = SDL_getenv("QT_SCALE_FACTOR");
  if (onX11) hints.xftDpi = x11XftDpi();
  if (driverIs("wayland")) hints.compositorScale = pixelsPerPoint;
  // Windows' display scale, which the player follows itself: its manifest declares it DPI aware.
  float windowsDpi = 0.0f;
  if (driverIs("windows") && SDL_GetDisplayDPI(0, &windowsDpi, nullptr, nullptr) == 0) hints.xftDpi = windowsDpi;
  hints.screenHeight = SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.h : 300;
  return displayScale(hints);
}

// The keys that have a virtual-key code; 0 for the rest, which are not sent.
std::uint32_t virtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>('0' + (key - SDLK_0));
  switch (key) {
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_AUDIONEXT: return VK_MEDIA_NEXT_TRACK;
    case SDLK_AUDIOPREV: return VK_MEDIA_PREV_TRACK;
    case SDLK_AUDIOSTOP: return VK_MEDIA_STOP;
    case SDLK_AUDIOPLAY: return VK_MEDIA_PLAY_PAUSE;
    default: return 0;
  }
}

std::intptr_t keyFlags(const SDL_KeyboardEvent& key) {
  std::intptr_t flags = 0;
  if (key.keysym.mod & KMOD_SHIFT) flags |= KEY_SHIFT;
  if (key.keysym.mod & KMOD_CTRL) flags |= KEY_CONTROL;
  if (key.keysym.mod & KMOD_ALT) flags |= KEY_ALT;
  if (key.repeat) flags |= KEY_REPEATED;
  return flags;
}

std::uintptr_t activationParam(bool active, bool minimized) {
  return (active ? 1u : 0u) | (static_cast<std::uintptr_t>(minimized ? 1 : 0) << 16);
}

// The window's pixels per point, as SDL reports them once the window exists.
void measurePixelsPerPoint() {
  if (!theWindow.sdlWindow) return;
  int points = 0, pixels = 0, h = 0;
  SDL_GetWindowSize(theWindow.sdlWindow, &points, &h);
  SDL_GetWindowSizeInPixels(theWindow.sdlWindow, &pixels, &h);
  if (points > 0 && pixels >= points) pixelsPerPoint = pixels / points;
}

// Maps the window, at the place asked for, with the frame in it when there is one.
bool showNow(WindowRecord* window, const std::uint32_t* frame, std::int32_t left, std::int32_t top) {
  window->showPending = false;
  SDL_ShowWindow(window->sdlWindow);
  framePresentForget();
  const bool shown = frame && framePresent(window->sdlWindow, frame, left, top, scale);
  // Wayland lets the compositor place windows; elsewhere the window goes where it was asked.
  if (!driverIs("wayland")) {
    // X11 window managers place the frame, not the client area, at the requested point; once the
    // frame's borders are known, SDL moves the window so that the client area lands where asked.
    int borderTop = 0, borderLeft = 0, borderBottom = 0, borderRight = 0;
    // Without a window manager there are no borders: give up waiting after about 300 ms.
    for (int tries = 0; tries < 60; ++tries) {
      if (SDL_GetWindowBordersSize(window->sdlWindow, &borderTop, &borderLeft, &borderBottom, &borderRight) == 0 &&
          (borderTop | borderLeft | borderBottom | borderRight) != 0)
        break;
      SDL_PumpEvents();
      SDL_Delay(5);
    }
    SDL_SetWindowPosition(window->sdlWindow, window->client.left, window->client.top);
  }
  SDL_RaiseWindow(window->sdlWindow);
  return shown;
}

// A Wayland compositor that stops answering frame callbacks hides the window: the program hears
// of it as of minimising (it draws nothing and scrolls the title), and of the answer as of a
// restore.
void followCompositor() {
  if (!theWindow.sdlWindow || theWindow.minimized == waylandFramesHidden(SDL_GetTicks()) ||
      (!theWindow.hidden && theWindow.minimized))
    return;
  WindowMessage m;
  m.window = &theWindow;
  m.message = WM_ACTIVATE;
  theWindow.hidden = theWindow.minimized = !theWindow.minimized;
  theWindow.active = !theWindow.minimized;
  m.wParam = activationParam(theWindow.active, theWindow.minimized);
  posted.push_back(m);
}

void destroyWindow() {
  if (!theWindow.sdlWindow) return;
  waylandFramesForget();
  // On a broken X connection SDL would wait for ever for the server to unmap the window; the
  // process ends soon, and the window and the presenter's resources go with the connection.
  if (!x11ConnectionBroken()) {
    framePresentRelease();
    SDL_DestroyWindow(theWindow.sdlWindow);
  }
  theWindow.sdlWindow = nullptr;
  if (theWindow.procedure) theWindow.procedure(&theWindow, WM_DESTROY, 0, 0);
}

// A quit signal, or the X server gone, closes the window as SDL's quit event does; WM_DESTROY then
// queues WM_QUIT. (A Wayland compositor gone is SDL's quit event itself.)
void closeWhenAsked() {
  if (quitSignalCaught() || x11ConnectionBroken()) destroyWindow();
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
          // The screen lost what it showed (or the window's pixels changed with its output's scale):
          // the next frame goes whole.
          measurePixelsPerPoint();
          framePresentForget();
          return false;
        default:
          return false;
      }
    case SDL_MOUSEMOTION:
      if (!insideClient(event.motion.x, event.motion.y)) return false;
      message->message = WM_MOUSEMOVE;
      message->lParam = packFramePoint(event.motion.x, event.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !insideClient(event.button.x, event.button.y)) return false;
      message->message = event.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      message->lParam = packFramePoint(event.button.x, event.button.y);
      return true;
    case SDL_KEYDOWN: {
      const std::uint32_t code = virtualKey(event.key.keysym.sym);
      if (code == 0) return false;
      message->message = WM_KEYDOWN;
      message->wParam = code;
      message->lParam = keyFlags(event.key);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void windowSetScale(std::int32_t n) {
  requestedScale = n >= 1 && n <= displayScaleLargest ? n : 0;
  scaleDecided = false;
}

std::int32_t windowScale() {
  if (!scaleDecided) {
    ensureVideo();
    scale = requestedScale != 0 ? requestedScale : chooseScale();
    scaleDecided = true;
  }
  return scale;
}

void windowScreenSize(std::int32_t* width, std::int32_t* height) {
  ensureVideo();
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    *width = mode.w;
    *height = mode.h;
  } else {
    std::fprintf(stderr, "zunk: the screen's size is unknown (%s); the window goes to its top-left corner\n",
                 SDL_GetError());
    *width = 400;
    *height = 300;
  }
}

WindowHandle windowCreate(const ClientRect& client, const char* title, WindowProcedure procedure) {
  ensureVideo();
  windowScale();
  theWindow.procedure = procedure;
  theWindow.client = client;
  const int width = client.right - client.left, height = client.bottom - client.top;
  // Points, rounded up where the output's scale does not divide the pixels; SDL then sets the
  // surface's buffer scale to the output's, so that each pixel of ours is one of the screen's.
  const auto points = [](int pixels) { return (pixels + pixelsPerPoint - 1) / pixelsPerPoint; };
  theWindow.sdlWindow = SDL_CreateWindow(title, client.left, client.top, points(width), points(height),
                                         SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!theWindow.sdlWindow) {
    userMessage(stderr, "zunk: cannot create the window: %s", SDL_GetError());
    windowExitProcess(0);
  }
  if (onX11) x11ConnectionWatch(theWindow.sdlWindow);
  const std::int32_t expected = pixelsPerPoint;
  measurePixelsPerPoint();
  if (pixelsPerPoint != expected) SDL_SetWindowSize(theWindow.sdlWindow, points(width), points(height));
  return &theWindow;
}

void windowSetIcon(WindowHandle window, const std::uint32_t* pixels, std::int32_t size) {
  if (!window || !window->sdlWindow || !pixels || size <= 0) return;
  // SDL copies the picture into the window system's own property (_NET_WM_ICON on X11).
  SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<std::uint32_t*>(pixels), size, size, 32, size * 4,
                                               0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
  if (!icon) return;
  SDL_SetWindowIcon(window->sdlWindow, icon);
  SDL_FreeSurface(icon);
}

void windowShow(WindowHandle window) {
  if (!window || !window->sdlWindow) return;
  // Start-up still loads the skin, reads the packages and sets up the sound after this: the window
  // is mapped with the first frame (windowPresent), or when the loop waits without one to show.
  window->showPending = true;
  window->peekedWhilePending = false;
  window->active = true;
  if (window->procedure) window->procedure(window, WM_ACTIVATE, activationParam(true, false), 0);
}

ClientRect windowClientRect(WindowHandle window) {
  if (!window) return {};
  return ClientRect{0, 0, window->client.right - window->client.left, window->client.bottom - window->client.top};
}

void windowSetTitle(WindowHandle window, const char* text) {
  if (!window || !window->sdlWindow) return;
  // SDL hands the title to the window system as UTF-8; libX11 leaks on bytes that are not.
  char shown[256];  // the program's titles are shorter
  utf8TextClean(text ? text : "", shown, sizeof shown);
  SDL_SetWindowTitle(window->sdlWindow, shown);
}

bool windowPeekMessage(WindowMessage* message) {
  closeWhenAsked();
  // A loop that never waits and has nothing to draw (no package) still shows its window, soon.
  if (theWindow.showPending && theWindow.sdlWindow) {
    if (!theWindow.peekedWhilePending) {
      theWindow.peekedWhilePending = true;
      theWindow.firstPeekTick = SDL_GetTicks();
    } else if (SDL_GetTicks() - theWindow.firstPeekTick > 250) {
      showNow(&theWindow, nullptr, 0, 0);
    }
  }
  if (!onX11) followCompositor();
  // SDL's pump reads the X connection several times even when it has nothing; a pass that finds
  // nothing to read and nothing queued skips it, though not for long: the pump also delivers what
  // SDL holds back by time (a focus change).
  if (onX11 && posted.empty() && SDL_GetTicks() - lastPumpTick < 100 &&
      SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 &&
      x11NothingToRead(theWindow.sdlWindow))
    return false;
  lastPumpTick = SDL_GetTicks();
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

#ifndef _WIN32
namespace {

// The watched descriptor's thread: each time a wait arms it, it polls the descriptor (and a pipe that
// stops it) and, once the descriptor is readable, pushes an event of its own that ends the wait.
// Arming per wait keeps a descriptor left readable from waking the loop again and again.
struct DescriptorWatch {
  std::thread thread;
  std::mutex lock;
  std::condition_variable armedOrStopped;
  bool armed = false, stopping = false;
  int descriptor = -1;
  int stopPipe[2] = {-1, -1};
  Uint32 wakeEvent = static_cast<Uint32>(-1);
};
// Never destroyed: the process may end through exit() with the thread still watching.
DescriptorWatch& watch = *new DescriptorWatch;

void watchDescriptor() {
  std::unique_lock<std::mutex> held(watch.lock);
  for (;;) {
    watch.armedOrStopped.wait(held, [] { return watch.armed || watch.stopping; });
    if (watch.stopping) return;
    pollfd descriptors[2] = {{watch.descriptor, POLLIN, 0}, {watch.stopPipe[0], POLLIN, 0}};
    held.unlock();
    const int ready = poll(descriptors, 2, -1);
    held.lock();
    if (watch.stopping) return;
    if (ready > 0 && descriptors[0].revents != 0) {
      watch.armed = false;
      SDL_Event wake{};
      wake.type = watch.wakeEvent;
      SDL_PushEvent(&wake);
    }
  }
}

void stopWatching() {
  if (!watch.thread.joinable()) return;
  {
    std::lock_guard<std::mutex> held(watch.lock);
    watch.stopping = true;
  }
  watch.armedOrStopped.notify_one();
  const char stop = 0;
  if (write(watch.stopPipe[1], &stop, 1) < 0) {
  }  // the pipe cannot be full: one byte, once
  watch.thread.join();
  close(watch.stopPipe[0]);
  close(watch.stopPipe[1]);
  watch.stopPipe[0] = watch.stopPipe[1] = watch.descriptor = -1;
}

int watchedDescriptor() { return watch.thread.joinable() ? watch.descriptor : -1; }

void armWatch() {
  if (!watch.thread.joinable()) return;
  {
    std::lock_guard<std::mutex> held(watch.lock);
    watch.armed = true;
  }
  watch.armedOrStopped.notify_one();
}

}  // namespace

void windowWakeWhenReadable(int descriptor) {
  stopWatching();
  if (descriptor < 0) return;
  if (watch.wakeEvent == static_cast<Uint32>(-1)) watch.wakeEvent = SDL_RegisterEvents(1);
  if (watch.wakeEvent == static_cast<Uint32>(-1) || pipe(watch.stopPipe) != 0) return;
  watch.descriptor = descriptor;
  watch.armed = watch.stopping = false;
  watch.thread = std::thread(watchDescriptor);
}
#else
void windowWakeWhenReadable(int) {}
int watchedDescriptor() { return -1; }
void armWatch() {}
#endif

bool windowWaitMessage(std::uint32_t milliseconds) {
  // Taking the signal clears it, so it is acted on here as in windowPeekMessage: the window closes.
  closeWhenAsked();
  if (theWindow.showPending && theWindow.sdlWindow) showNow(&theWindow, nullptr, 0, 0);
  if (!posted.empty()) return true;
  // A null event leaves what arrives in SDL's queue, for the next peek to translate in order. A
  // quit signal taken by another thread is seen when the wait ends, at most one wait later.
  const int timeout = milliseconds > 1000000u ? 1000000 : static_cast<int>(milliseconds);
  // What SDL has queued already (a pushed event, a device's) ends the wait before any sleep.
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  if (onX11) {
    const int woke = x11WaitReadable(theWindow.sdlWindow, watchedDescriptor(), timeout);
    if (woke >= 0) return woke == 1;
  }
  armWatch();
  return SDL_WaitEventTimeout(nullptr, timeout) == 1;
}

std::int32_t windowRefreshRate(WindowHandle window) {
  if (!window || !window->sdlWindow) return 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window->sdlWindow);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

std::int32_t windowDispatchMessage(const WindowMessage& message) {
  WindowHandle w = message.window;
  if (!w || !w->sdlWindow || !w->procedure) return 0;
  return w->procedure(w, message.message, message.wParam, message.lParam);
}

std::int32_t windowDefaultProcedure(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void windowPostQuitMessage(std::int32_t exitCode) {
  WindowMessage m;
  m.message = WM_QUIT;
  m.wParam = static_cast<std::uintptr_t>(exitCode);
  posted.push_back(m);
}

bool windowPresent(WindowHandle window, const std::uint32_t* frame, std::int32_t left, std::int32_t top) {
  if (!window || !window->sdlWindow) return false;
  if (window->showPending) return showNow(window, frame, left, top);
  return framePresent(window->sdlWindow, frame, left, top, scale);
}

std::uint32_t windowTickCount() { return SDL_GetTicks(); }

void windowExitProcess(std::int32_t status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

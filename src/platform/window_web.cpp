// Web window backend: the player's one window is the page's 400 x 300 canvas.
//
// Contract notes (see window.h): the page's pointer events on the canvas arrive through
// webWindowPointer, already in frame pixels; the canvas never captures the pointer (the page releases
// the capture a touch takes), so moves come only while the pointer is over it. The page's visibility
// is the minimised state: a hidden tab gets WM_ACTIVATE minimised, and the title scrolls there as it
// does in a minimised window's caption. The title is document.title; the clock is performance.now.
// The page going away (or a new disk replacing this one) closes the window: WM_DESTROY at once.
//
// Keys: the canvas is the window's focus. A key pressed while it has the page's focus becomes
// WM_KEYDOWN as window_sdl.cpp sends it (letters and digits by what the layout prints, Space, the
// arrows, Page Up and Down, Home, the media keys; Shift, Ctrl, Alt and repetition in lParam), so keys typed
// anywhere else on the page never reach the program. The browser's own action for a key the program
// takes (Space, the arrows and Page keys scroll) is prevented, but not when Ctrl, Alt or Meta is held: those
// are the browser's shortcuts, and Meta keys are not sent at all. Once the program has taken its
// quit message it takes no more keys, and every key is the browser's again.
//
// The browser calls the program once per display frame, so the many pointer moves of one frame would
// queue up behind each other: a move that arrives while the newest queued message is a move takes its
// place, and the pass sees where the pointer is now.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/frame_changes.h"
#include "platform/utf8_text.h"
#include "platform/window.h"
#include "platform/window_web.h"

struct WindowRecord {
  WindowProcedure procedure = nullptr;
  ClientRect client;
  bool open = false;
  bool minimized = false;
};

namespace {

constexpr int queueCapacity = 256;
constexpr int frameWidth = 400;
constexpr int frameHeight = 300;

WindowRecord theWindow;
WindowMessage queue[queueCapacity];
int queueHead = 0, queueCount = 0;
bool quitPosted = false;
std::int32_t quitCode = 0;
// The frame as the canvas takes it: R, G, B, A bytes. Only what changed since the frame the canvas
// shows is converted and put on it: a still deck costs the page nothing to show, and the turning
// record only its tiles, which is also all the browser's compositor has to draw again.
std::uint32_t rgbaFrame[frameWidth * frameHeight];
FrameChanges canvasChanges;

std::intptr_t packPoint(int x, int y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y) & 0xFFFF) << 16 |
                                    (static_cast<std::uint32_t>(x) & 0xFFFF));
}

std::uintptr_t activationParam(bool active, bool minimized) {
  return (active ? 1u : 0u) | (static_cast<std::uintptr_t>(minimized ? 1 : 0) << 16);
}

WindowMessage* newestQueued() {
  return queueCount == 0 ? nullptr : &queue[(queueHead + queueCount - 1) % queueCapacity];
}

void enqueue(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (queueCount == queueCapacity) return;  // only a page that stopped calling the program gets here
  WindowMessage& m = queue[(queueHead + queueCount) % queueCapacity];
  m.window = &theWindow;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  ++queueCount;
}

// KeyboardEvent.key names of the keys that have a virtual-key code but no character.
struct NamedKey {
  const char* name;
  std::uint32_t code;
};
constexpr NamedKey namedKeys[] = {
    {"PageUp", VK_PRIOR},   {"PageDown", VK_NEXT},  {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT}, {"ArrowUp", VK_UP},     {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN}, {"MediaTrackNext", VK_MEDIA_NEXT_TRACK},
    {"MediaTrackPrevious", VK_MEDIA_PREV_TRACK},    {"MediaStop", VK_MEDIA_STOP},
    {"MediaPlayPause", VK_MEDIA_PLAY_PAUSE},
};
constexpr const char* keyTarget = "#frame";

// The virtual-key code of a KeyboardEvent.key; 0 for the rest, which are not sent.
std::uint32_t virtualKey(const char* key) {
  if (key[0] != '\0' && key[1] == '\0') {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>('A' + (c - 'a'));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint32_t>(c);
    return c == ' ' ? VK_SPACE : 0;
  }
  for (const NamedKey& k : namedKeys)
    if (std::strcmp(key, k.name) == 0) return k.code;
  return 0;
}

EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  const std::uint32_t code = virtualKey(event->key);
  if (!theWindow.open || code == 0 || event->metaKey) return EM_FALSE;
  std::intptr_t flags = 0;
  if (event->shiftKey) flags |= KEY_SHIFT;
  if (event->ctrlKey) flags |= KEY_CONTROL;
  if (event->altKey) flags |= KEY_ALT;
  if (event->repeat) flags |= KEY_REPEATED;
  enqueue(WM_KEYDOWN, code, flags);
  return event->ctrlKey || event->altKey ? EM_FALSE : EM_TRUE;
}

void listenToKeys(bool listen) {
  emscripten_set_keydown_callback(keyTarget, nullptr, EM_FALSE, listen ? keyDown : nullptr);
}

// clang-format off
EM_JS(void, pageSetTitle, (const char* text), { ZunkPage.setTitle(UTF8ToString(text)); });
EM_JS(int, pagePresent, (const void* rgba, const FrameRect* rects, int count), {
  return ZunkPage.present(rgba, rects, count) ? 1 : 0;
});
EM_JS(int, pageHidden, (), { return document.hidden ? 1 : 0; });
EM_JS(int, pageScreenWidth, (), { return screen.width | 0; });
EM_JS(int, pageScreenHeight, (), { return screen.height | 0; });
EM_JS(void, pageEnded, (int status), { ZunkPage.ended(status); });
// clang-format on

}  // namespace

void webWindowPointer(WebPointer kind, std::int32_t x, std::int32_t y) {
  if (!theWindow.open || x < 0 || y < 0 || x >= frameWidth || y >= frameHeight) return;
  const std::intptr_t point = packPoint(x, y);
  if (kind == WebPointer::Move) {
    WindowMessage* newest = newestQueued();
    if (newest && newest->message == WM_MOUSEMOVE) {
      newest->lParam = point;
      return;
    }
    enqueue(WM_MOUSEMOVE, 0, point);
  } else {
    enqueue(kind == WebPointer::Down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, point);
  }
}

void webWindowVisibility(bool hidden) {
  if (!theWindow.open || theWindow.minimized == hidden) return;
  theWindow.minimized = hidden;
  enqueue(WM_ACTIVATE, activationParam(!hidden, hidden), 0);
}

void webWindowClose() {
  if (!theWindow.open) return;
  theWindow.open = false;
  queueCount = 0;
  listenToKeys(false);
  if (theWindow.procedure) theWindow.procedure(&theWindow, WM_DESTROY, 0, 0);
}

std::int32_t webWindowPendingMessages() { return queueCount + (quitPosted ? 1 : 0); }

// The page scales the canvas itself (CSS, whole steps, sharp pixels): the window is one frame pixel
// to a canvas pixel.
void windowSetScale(std::int32_t) {}
std::int32_t windowScale() { return 1; }

void windowScreenSize(std::int32_t* width, std::int32_t* height) {
  *width = pageScreenWidth();
  *height = pageScreenHeight();
  if (*width < frameWidth || *height < frameHeight) {
    *width = frameWidth;
    *height = frameHeight;
  }
}

WindowHandle windowCreate(const ClientRect& client, const char* title, WindowProcedure procedure) {
  theWindow = WindowRecord{};
  theWindow.procedure = procedure;
  theWindow.client = client;
  theWindow.open = true;
  queueHead = queueCount = 0;
  quitPosted = false;
  frameChangesForget(canvasChanges);
  pageSetTitle(title);
  listenToKeys(true);
  return &theWindow;
}

// The tab shows the page's own icon.
void windowSetIcon(WindowHandle, const std::uint32_t*, std::int32_t) {}

void windowShow(WindowHandle window) {
  if (!window || !window->open) return;
  if (window->procedure) window->procedure(window, WM_ACTIVATE, activationParam(true, false), 0);
  // A page opened in a background tab starts hidden: it is a window shown and minimised at once.
  if (pageHidden()) webWindowVisibility(true);
}

ClientRect windowClientRect(WindowHandle window) {
  if (!window) return {};
  return ClientRect{0, 0, window->client.right - window->client.left, window->client.bottom - window->client.top};
}

void windowSetTitle(WindowHandle window, const char* text) {
  if (!window || !window->open || !text) return;
  char shown[256];
  utf8TextClean(text, shown, sizeof shown);
  pageSetTitle(shown);
}

bool windowPeekMessage(WindowMessage* message) {
  if (quitPosted) {
    // The loop ends with this message: the keys go back to the browser.
    quitPosted = false;
    listenToKeys(false);
    *message = WindowMessage{};
    message->message = WM_QUIT;
    message->wParam = static_cast<std::uintptr_t>(quitCode);
    return true;
  }
  if (queueCount == 0) return false;
  *message = queue[queueHead];
  queueHead = (queueHead + 1) % queueCapacity;
  --queueCount;
  return true;
}

// The browser's frame callback is the wait: a pass never waits here.
void windowWakeWhenReadable(int) {}

bool windowWaitMessage(std::uint32_t) { return quitPosted || queueCount > 0; }

// The browser paces the frame callback at the display's rate, which the page is not told.
std::int32_t windowRefreshRate(WindowHandle) { return 0; }

std::int32_t windowDispatchMessage(const WindowMessage& message) {
  WindowHandle w = message.window;
  if (!w || !w->procedure) return 0;
  return w->procedure(w, message.message, message.wParam, message.lParam);
}

std::int32_t windowDefaultProcedure(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void windowPostQuitMessage(std::int32_t exitCode) {
  quitPosted = true;
  quitCode = exitCode;
}

bool windowPresent(WindowHandle window, const std::uint32_t* frame, std::int32_t left, std::int32_t top) {
  if (!window || !window->open || !frame || left != 0 || top != 0) return false;
  const std::int32_t count = frameChangesFind(canvasChanges, frame);
  // 0x00RRGGBB words are B, G, R, 0 bytes in memory; the canvas wants R, G, B, 255.
  for (std::int32_t i = 0; i < count; ++i) {
    const FrameRect& r = canvasChanges.rects[i];
    for (std::int32_t y = r.top; y < r.top + r.height; ++y) {
      for (std::int32_t x = r.left; x < r.left + r.width; ++x) {
        const std::uint32_t p = frame[y * frameWidth + x];
        rgbaFrame[y * frameWidth + x] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
      }
    }
  }
  // A frame the page held back (its strip's packages still coming) leaves the canvas as it was.
  if (!pagePresent(rgbaFrame, canvasChanges.rects, count)) frameChangesForget(canvasChanges);
  return true;
}

std::uint32_t windowTickCount() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

void windowExitProcess(std::int32_t status) {
  std::fflush(stdout);
  std::fflush(stderr);
  theWindow.open = false;
  listenToKeys(false);
  emscripten_cancel_main_loop();
  pageEnded(status);
  // Unwinds to the page's call into the program, which takes it as the end of the program.
  std::_Exit(status);
}

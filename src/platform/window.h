// The window layer: the one window, its title, its messages, presentation of the frame, the clock
// and the directory search -- everything the player needs of a window system, and nothing more.
//
//   windowScreenSize(&w, &h);                          // to centre the client area
//   windowSetScale(0);                                 // before the screen size: 0 lets the layer choose
//   WindowHandle w = windowCreate(rect, "ZUNK! Musicdisk", windowProc);   // rect: 400N x 300N
//   windowSetIcon(w, icon, 64);
//   windowShow(w);                                     // activation reaches windowProc before return
//   WindowMessage m;
//   while (...) { if (windowPeekMessage(&m)) { if (m.message == WM_QUIT) break; windowDispatchMessage(m); }
//                 ...; windowPresent(w, frame.pixels, rect.left, rect.top); }
//
// Backends (one file each): window_sdl.cpp, the real window on SDL2; window_scripted.cpp, which
// takes messages and ticks from a test and records titles and presented frames.
//
// Messages carry Windows-style packing: pointer messages have x in the low and y in the high 16 bits
// of lParam; WM_ACTIVATE has the minimised state in the high 16 bits of wParam. The window does not
// capture the pointer, so pointer messages arrive only while the pointer is over the client area.
//
// Scaling: with a scale of N the client area is 400N x 300N screen pixels and each frame pixel is
// shown as an N x N block. The program never sees screen pixels: pointer positions are divided by N
// before they reach the procedure, so they run from 0 to 399 and 0 to 299 at every scale.
//
// Keys: WM_KEYDOWN for each key pressed while the window has the focus, and again for each
// repetition while it is held. wParam is the virtual-key code: VK_* below, letters as their
// upper-case ASCII codes ('Q'), whichever the keyboard layout prints on the key. lParam holds the
// modifiers held at the time (KEY_SHIFT, KEY_CONTROL, KEY_ALT) and KEY_REPEATED for a repetition.
// A backend that has no keyboard sends none.
//
// What each call does when it cannot do its work (every backend does the same):
//   windowSetScale         a scale outside 0 to 8: as 0, the layer's choice.
//   windowScreenSize       no display to open: as windowCreate. The desktop's size unknown: 400 x 300,
//                          which puts the window at the screen's top-left, and one line on stderr.
//   windowCreate           no display, or the window cannot be made: one line on stderr, then the
//                          process ends at once with status 0, the player's one exit status
//                          (windowExitProcess; the program's shutdown does not run).
//   windowShow             a null or destroyed window: nothing. No window manager to report the
//                          frame's borders: after about 300 ms the window is placed as asked.
//                          The SDL backend maps the window with the first frame presented (or at
//                          the loop's first wait when there is none), never black before it.
//   windowSetIcon          a null window or no pixels: nothing. A backend without icons ignores it.
//   windowClientRect       a null window: an empty rectangle.
//   windowSetTitle         a null or destroyed window: nothing. Text that is not UTF-8 or holds
//                          control characters is shown cleaned (platform/utf8_text.h).
//   windowPeekMessage      cannot fail: false when nothing is pending.
//   windowDispatchMessage  a message for no window, a destroyed one or one without a procedure:
//                          nothing, and 0.
//   windowPresent          the frame cannot be shown (no window, no surface, a surface that is not
//                          32 bits a pixel, an update that fails): false, and the frame is skipped.
//                          The main loop counts skipped frames; ZUNK_LOOP_STATS reports them.
//   windowTickCount        cannot fail.
//   directorySearchFirst   the working directory cannot be read: null, as when nothing matches.
#pragma once

#include <cstdint>

struct WindowRecord;
using WindowHandle = WindowRecord*;

constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;

constexpr std::uint32_t VK_SPACE = 0x20;
constexpr std::uint32_t VK_PRIOR = 0x21;  // Page Up
constexpr std::uint32_t VK_NEXT = 0x22;   // Page Down
constexpr std::uint32_t VK_HOME = 0x24;
constexpr std::uint32_t VK_LEFT = 0x25;
constexpr std::uint32_t VK_UP = 0x26;
constexpr std::uint32_t VK_RIGHT = 0x27;
constexpr std::uint32_t VK_DOWN = 0x28;
// The keyboard's media keys (XF86AudioNext, XF86AudioPrev, XF86AudioStop, XF86AudioPlay).
constexpr std::uint32_t VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr std::uint32_t VK_MEDIA_PREV_TRACK = 0xB1;
constexpr std::uint32_t VK_MEDIA_STOP = 0xB2;
constexpr std::uint32_t VK_MEDIA_PLAY_PAUSE = 0xB3;

constexpr std::intptr_t KEY_SHIFT = 0x1;
constexpr std::intptr_t KEY_CONTROL = 0x2;
constexpr std::intptr_t KEY_ALT = 0x4;
constexpr std::intptr_t KEY_REPEATED = 0x40000000;

struct WindowMessage {
  WindowHandle window = nullptr;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

using WindowProcedure = std::int32_t (*)(WindowHandle window, std::uint32_t message,
                                         std::uintptr_t wParam, std::intptr_t lParam);

struct ClientRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Screen pixels per frame pixel across and down, 1 to 8; 0 lets the layer choose from the desktop
// (the desktop's own scale where it names one, else what fits the screen; see displayScale). Call
// before windowScreenSize and windowCreate; a value outside 0 to 8 counts as 0.
void windowSetScale(std::int32_t scale);
// The scale in force, 1 to 8: the one set, or the layer's choice. A backend without a desktop
// answers 1 to a choice.
std::int32_t windowScale();

// Width and height of the primary screen in pixels.
void windowScreenSize(std::int32_t* width, std::int32_t* height);

// Creates the window whose client area is `client` (screen coordinates, 400N x 300N at scale N): a
// caption with the title, a system menu and a minimise box, no sizing border, no maximise box. Not
// yet shown.
WindowHandle windowCreate(const ClientRect& client, const char* title, WindowProcedure procedure);

// The window's icon, for the title bar, the task bar and the window switcher: `pixels` is `size` x
// `size` of 0xAARRGGBB, rows top-down, copied before the call returns. A backend that shows no icon
// ignores it.
void windowSetIcon(WindowHandle window, const std::uint32_t* pixels, std::int32_t size);

// Shows and activates the window; the activation reaches the procedure before this returns.
void windowShow(WindowHandle window);

// The client rectangle relative to the client area: left and top are 0.
ClientRect windowClientRect(WindowHandle window);

// Makes `text` the title; the title has changed when the call returns.
void windowSetTitle(WindowHandle window, const char* text);

// Takes at most one pending message without waiting; false when none was pending.
bool windowPeekMessage(WindowMessage* message);

// Waits until a message is pending or `milliseconds` have passed, whichever comes first, and takes
// nothing; true when a message is pending. The SDL backend sleeps in SDL_WaitEventTimeout; the
// scripted one returns at once and, with nothing queued, moves its clock on by `milliseconds`; a
// backend driven by someone else's frame callback (a browser's) returns at once.
bool windowWaitMessage(std::uint32_t milliseconds);

// Makes a wait end when `descriptor` (a socket or pipe of the platform's) has something to read, as
// a message would: the paced loop then serves it at once instead of at its next deadline. One
// descriptor at a time; -1 stops watching. The SDL backend watches it from a thread of its own on
// POSIX systems and does nothing elsewhere; the other backends do nothing.
void windowWakeWhenReadable(int descriptor);

// The refresh rate of the display that shows the window, in Hz; 0 when it is not known.
std::int32_t windowRefreshRate(WindowHandle window);

// Hands the message to the window's procedure and returns its result.
std::int32_t windowDispatchMessage(const WindowMessage& message);

// The default handling of messages the procedure does not handle itself.
std::int32_t windowDefaultProcedure(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam);

// Queues WM_QUIT with `exitCode` as its wParam.
void windowPostQuitMessage(std::int32_t exitCode);

// Shows the 400 x 300 frame (0x00RRGGBB, rows top-down, 1600 bytes a row) with its top-left pixel
// at (left, top) of the client area, each pixel enlarged to the scale's N x N block; false when it
// was not shown. A backend may send only what changed since the frame before: a frame equal to it
// is shown (true) without any work.
bool windowPresent(WindowHandle window, const std::uint32_t* frame, std::int32_t left, std::int32_t top);

// Milliseconds since some fixed start, 32-bit, wrapping.
std::uint32_t windowTickCount();

// Ends the process at once with `status`, without running the program's shutdown.
[[noreturn]] void windowExitProcess(std::int32_t status);

// Directory search of the working directory for *.znk (the extension compared without regard to
// case), directories skipped, matches in name order. A search is a snapshot taken when it begins.
struct DirectorySearch;
// Begins a search; null when nothing matches, otherwise the first match's name is in `name`.
DirectorySearch* directorySearchFirst(char* name, std::int32_t capacity);
// The next match's name into `name`; false when there is none.
bool directorySearchNext(DirectorySearch* search, char* name, std::int32_t capacity);
void directorySearchClose(DirectorySearch* search);

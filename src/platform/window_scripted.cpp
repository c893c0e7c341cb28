// Scripted window backend: messages and ticks come from the test, titles and frames are recorded.
#include "platform/window_scripted.h"

#include <deque>

#include "platform/utf8_text.h"

// The record outlives the window's destruction: the flag makes later calls with the handle do
// nothing, where a freed record would leave the handle dangling.
struct WindowRecord {
  ClientRect client;
  WindowProcedure procedure = nullptr;
  bool destroyed = false;
};

namespace {

struct ScriptedState {
  WindowRecord window;
  bool created = false;
  std::deque<WindowMessage> queue;
  std::function<void()> idle;
  std::function<void(const std::string&)> titleObserver;
  std::uint32_t tick = 0;
  std::uint32_t tickStep = 0;
  std::int32_t screenWidth = 1024, screenHeight = 768;
  std::vector<std::string> titles;
  std::vector<std::uint32_t> lastFrame;
  std::int64_t presents = 0;
  bool presentsFail = false;
  std::int32_t requestedScale = 0;
  std::vector<std::uint32_t> icon;
  std::int64_t peeks = 0;
  std::int64_t waits = 0;
  std::uint32_t lastWait = 0;
  std::int32_t refreshRate = 0;
};

// Built at the first call and never moved, so the handle &window stays the same address for the
// whole process.
ScriptedState& scripted() {
  static ScriptedState state;
  return state;
}

}  // namespace

// Assigns over the state in place: queue, callbacks, clock, counters and records all go back to
// their defaults. A handle from before still points at the record, which has no procedure until
// windowCreate fills it again.
void scriptedReset() { scripted() = ScriptedState{}; }
void scriptedSetScreenSize(std::int32_t width, std::int32_t height) {
  scripted().screenWidth = width;
  scripted().screenHeight = height;
}

void scriptedPost(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  WindowMessage m;
  // WM_QUIT belongs to no window, so it can still be taken after the window is destroyed, and
  // dispatching it does nothing. Other messages may be queued before windowCreate, as the record
  // already exists.
  m.window = message == WM_QUIT ? nullptr : &scripted().window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  scripted().queue.push_back(m);
}

void scriptedPointer(std::uint32_t message, int x, int y) {
  // x = 5, y = 3 packs to 0x00030005. The masks keep a negative x from spilling into y's half: -1
  // becomes 0xFFFF.
  scriptedPost(message, 0, static_cast<std::intptr_t>((static_cast<std::uint32_t>(y) & 0xFFFF) << 16 |
                                                       (static_cast<std::uint32_t>(x) & 0xFFFF)));
}

void scriptedKey(std::uint32_t virtualKey, std::intptr_t modifiers) { scriptedPost(WM_KEYDOWN, virtualKey, modifiers); }

void scriptedActivate(bool minimized) {
  // Minimising sends 0x10000 (high half 1, low half 0), restoring sends 1 (high half 0).
  scriptedPost(WM_ACTIVATE, minimized ? (std::uintptr_t{1} << 16) : 1, 0);
}

void scriptedClose() {
  WindowRecord& w = scripted().window;
  if (!scripted().created || w.destroyed) return;
  // Set before the procedure runs, so a scriptedClose from inside it returns at once. WM_DESTROY
  // goes straight to the procedure, ahead of the queue; window messages still queued are then
  // dropped by windowDispatchMessage.
  w.destroyed = true;
  if (w.procedure) w.procedure(&w, WM_DESTROY, 0, 0);
}

void scriptedOnIdle(std::function<void()> idle) { scripted().idle = std::move(idle); }
void scriptedOnTitle(std::function<void(const std::string&)> observer) { scripted().titleObserver = std::move(observer); }
void scriptedSetTick(std::uint32_t tick) { scripted().tick = tick; }
void scriptedAdvanceTick(std::uint32_t milliseconds) { scripted().tick += milliseconds; }
void scriptedSetTickStep(std::uint32_t milliseconds) { scripted().tickStep = milliseconds; }
void scriptedFailPresents(bool fail) { scripted().presentsFail = fail; }
std::int32_t scriptedRequestedScale() { return scripted().requestedScale; }
const std::vector<std::uint32_t>& scriptedIcon() { return scripted().icon; }
bool scriptedWindowExists() { return scripted().created && !scripted().window.destroyed; }
ClientRect scriptedWindowRect() { return scripted().window.client; }
const std::vector<std::string>& scriptedTitles() { return scripted().titles; }
std::string scriptedTitle() { return scripted().titles.empty() ? std::string() : scripted().titles.back(); }
std::int64_t scriptedPresentCount() { return scripted().presents; }
std::int64_t scriptedPeekCount() { return scripted().peeks; }
std::int64_t scriptedWaitCount() { return scripted().waits; }
std::uint32_t scriptedLastWait() { return scripted().lastWait; }
void scriptedSetRefreshRate(std::int32_t hertz) { scripted().refreshRate = hertz; }
const std::vector<std::uint32_t>& scriptedLastFrame() { return scripted().lastFrame; }

// 9 or -1 is stored as 0, for which windowScale answers 1.
void windowSetScale(std::int32_t scale) { scripted().requestedScale = scale >= 1 && scale <= 8 ? scale : 0; }
std::int32_t windowScale() { return scripted().requestedScale != 0 ? scripted().requestedScale : 1; }

void windowSetIcon(WindowHandle window, const std::uint32_t* pixels, std::int32_t size) {
  if (!window || !pixels || size <= 0) return;
  // The sides are widened before multiplying, so the product is not formed in 32-bit signed
  // arithmetic; a size of 64 copies 4096 pixels.
  scripted().icon.assign(pixels, pixels + static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
}

void windowScreenSize(std::int32_t* width, std::int32_t* height) {
  *width = scripted().screenWidth;
  *height = scripted().screenHeight;
}

WindowHandle windowCreate(const ClientRect& client, const char* title, WindowProcedure procedure) {
  ScriptedState& s = scripted();
  s.window = WindowRecord{client, procedure, false};
  s.created = true;
  // The first title is recorded as given, without a call to titleObserver; `title` must not be
  // null.
  s.titles.emplace_back(title);
  return &s.window;
}

void windowShow(WindowHandle window) {
  // Calls the procedure directly, so this activation never passes through the queue and no peek
  // returns it.
  if (window && window->procedure && !window->destroyed) window->procedure(window, WM_ACTIVATE, 1, 0);
}

ClientRect windowClientRect(WindowHandle window) {
  if (!window) return {};
  // A client area from (312, 234) to (712, 534) gives 0, 0, 400, 300.
  return ClientRect{0, 0, window->client.right - window->client.left,
                    window->client.bottom - window->client.top};
}

void windowSetTitle(WindowHandle window, const char* text) {
  if (!window || window->destroyed) return;
  // Room for 255 bytes and the terminator; a longer title is recorded cut between characters.
  char shown[256];
  utf8TextClean(text ? text : "", shown, sizeof shown);
  scripted().titles.emplace_back(shown);
  if (scripted().titleObserver) scripted().titleObserver(scripted().titles.back());
}

bool windowPeekMessage(WindowMessage* message) {
  ScriptedState& s = scripted();
  ++s.peeks;
  // Runs before the second look at the queue, so a message that idle posts is returned by this
  // same peek. With no idle set, or one that posts nothing, the answer is false.
  if (s.queue.empty() && s.idle) s.idle();
  if (s.queue.empty()) return false;
  *message = s.queue.front();
  s.queue.pop_front();
  return true;
}

void windowWakeWhenReadable(int) {}

bool windowWaitMessage(std::uint32_t milliseconds) {
  ScriptedState& s = scripted();
  ++s.waits;
  s.lastWait = milliseconds;
  // A pending message ends the wait before the clock moves; with an empty queue, a wait of 16 at
  // tick 100 leaves 116. Idle is not called here, only from a peek.
  if (!s.queue.empty()) return true;
  // Nothing can arrive while the program sleeps: the wait runs its full time on the scripted clock.
  s.tick += milliseconds;
  return false;
}

std::int32_t windowRefreshRate(WindowHandle) { return scripted().refreshRate; }

std::int32_t windowDispatchMessage(const WindowMessage& message) {
  WindowHandle w = message.window;
  if (!w || w->destroyed || !w->procedure) return 0;
  return w->procedure(w, message.message, message.wParam, message.lParam);
}

std::int32_t windowDefaultProcedure(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void windowPostQuitMessage(std::int32_t exitCode) {
  // Goes behind what is already queued, so earlier messages are taken first. A negative code
  // survives the casts: -1 read back as 32 bits is -1 again.
  scriptedPost(WM_QUIT, static_cast<std::uintptr_t>(exitCode), 0);
}

bool windowPresent(WindowHandle window, const std::uint32_t* frame, std::int32_t, std::int32_t) {
  ScriptedState& s = scripted();
  // A failed present leaves the last frame and the count as they were.
  if (!window || window->destroyed || s.presentsFail) return false;
  // `frame` must hold 120000 pixels without gaps between rows. A frame equal to the one before is
  // copied and counted as well.
  s.lastFrame.assign(frame, frame + 400 * 300);
  ++s.presents;
  return true;
}

std::uint32_t windowTickCount() {
  ScriptedState& s = scripted();
  const std::uint32_t now = s.tick;
  // The step is added after the reading is taken: from tick 100 with a step of 5, two calls return
  // 100 and 105.
  s.tick += s.tickStep;
  return now;
}

// Throwing satisfies [[noreturn]] and unwinds to the test, which reads the status from the
// exception; unlike a real exit, destructors on the way run.
void windowExitProcess(std::int32_t status) { throw ScriptedExit{status}; }

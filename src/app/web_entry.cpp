// The browser's entry: the page (web/page.js) puts a disk's files into a folder of the in-memory file
// system, makes it the working folder, answers the sound set-up overlay and calls zunkStart. From
// then on the browser's frame callback runs the player's passes; there is no loop of our own, so
// nothing ever waits for the browser (no Asyncify). zunkStop closes the window as the page goes away
// or another disk replaces this one, and runs the player's shutdown. The program may also end by
// itself (q or Ctrl+Q): it shuts down as on the desktop, and the page says that it has ended, since a
// page cannot close its own tab.
//
// Exported to the page (zunk.js): zunkStart(answer), zunkStop(), zunkPointer(kind, x, y),
// zunkVisibility(hidden), zunkPackageArrived(fileName).
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/player_commands.h"
#include "app/shell.h"
#include "audio/module_playback.h"
#include "data/catalog.h"
#include "platform/window_web.h"
#include "state/player_state.h"

namespace {

// A frame callback takes the passes its queued messages need, one message a pass, up to this many;
// moves already fold into one (window_web.cpp), so only a burst of presses gets this far.
constexpr int maxPassesPerFrame = 8;
// A hidden page gets no animation frames, so the frame callback waits; a timer runs the passes then
// (at the pace the browser allows a hidden page), and the title scrolls and a SID tune is fed.
constexpr int hiddenPassMs = 16;

bool running = false;
long hiddenTimer = 0;

// clang-format off
EM_JS(void, pageStopped, (int status, int byItself), { ZunkPage.stopped(status, byItself !== 0); });
// clang-format on

void stopHiddenTimer() {
  if (hiddenTimer != 0) emscripten_clear_interval(hiddenTimer);
  hiddenTimer = 0;
}

// `byItself`: the program took its quit message without the page asking for it.
void finish(bool byItself) {
  running = false;
  stopHiddenTimer();
  emscripten_cancel_main_loop();
  pageStopped(shutDown(), byItself ? 1 : 0);
}

void frame() {
  for (int pass = 0; pass < maxPassesPerFrame; ++pass) {
    if (!runPass()) {
      finish(true);
      return;
    }
    if (webWindowPendingMessages() == 0) return;
  }
}

void hiddenPass(void*) {
  if (running) frame();
}

}  // namespace

extern "C" {

// `answer` is the overlay's, or the page's ?sound=, as the desktop's --sound takes it: 0 cancel,
// 1 nosound, 2 default. A cancelled set-up ends the program here, as on the desktop
// (windowExitProcess unwinds to the page).
EMSCRIPTEN_KEEPALIVE void zunkStart(int answer) {
  if (running) return;
  PlayerOptions options;
  options.soundAnswer = answer == 2 ? "default" : answer == 1 ? "nosound" : "cancel";
  // The browser paces the passes (one frame callback a display frame): each draws a frame.
  options.unpaced = true;
  // No settings file: a page keeps nothing between visits.
  options.noConfig = true;
  resetPlayerState();
  startUp(options);
  running = true;
  emscripten_set_main_loop(frame, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void zunkStop() {
  if (!running) return;
  webWindowClose();
  // The window's destruction queued the quit message; the passes take what is left before it.
  while (runPass()) {
  }
  finish(false);
}

EMSCRIPTEN_KEEPALIVE void zunkPointer(int kind, int x, int y) {
  if (running) webWindowPointer(static_cast<WebPointer>(kind), x, y);
}

EMSCRIPTEN_KEEPALIVE void zunkVisibility(int hidden) {
  if (!running) return;
  webWindowVisibility(hidden != 0);
  stopHiddenTimer();
  if (hidden) hiddenTimer = emscripten_set_interval(hiddenPass, hiddenPassMs, nullptr);
}

// A package of the disk that the page fetched after the start replaced its empty stand-in: the
// catalog reads it again, and the turntable takes it again if it was on it.
EMSCRIPTEN_KEEPALIVE void zunkPackageArrived(const char* fileName) {
  if (!running) return;
  const std::int32_t index = rereadPackage(fileName);
  if (index < 0) return;
  if (player.currentPackage == &player.catalog.packages[static_cast<std::size_t>(index)]) openPackage(index);
}

}  // extern "C"

int main() { return 0; }

// The browser's entry: the page (web/page.js) puts a disk's files into a folder of the in-memory file
// system, makes it the working folder, answers the sound set-up overlay and calls zunkStart. From
// then on the browser's frame callback runs the player's passes; there is no loop of our own, so
// nothing ever waits for the browser (no Asyncify). zunkStop closes the window as the page goes away
// or another disk replaces this one, and runs the player's shutdown.
//
// Exported to the page (zunk.js): zunkStart(answer), zunkStop(), zunkPointer(kind, x, y),
// zunkVisibility(hidden).
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/controls.h"
#include "app/player_state.h"
#include "app/scene.h"
#include "app/shell.h"
#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "data/catalog.h"
#include "data/skin.h"
#include "platform/module_file.h"
#include "platform/sound.h"
#include "platform/sound/setup_dialog.h"
#include "platform/window.h"
#include "platform/window_web.h"

namespace {

// A frame callback takes the passes its queued messages need, one message a pass, up to this many;
// moves already fold into one (window_web.cpp), so only a burst of presses gets this far.
constexpr int maxPassesPerFrame = 8;
// A hidden page gets no animation frames, so the frame callback waits; a timer runs the passes then
// (at the pace the browser allows a hidden page), and the title scrolls and a SID tune is fed.
constexpr int hiddenPassMs = 16;

bool running = false;
long hiddenTimer = 0;

// The player's start-up, one pass and shutdown, as the desktop's playerMain runs them in its loop.
// To be replaced by app/shell's startUp(options), runPass() and shutDown() once the loop is split
// into them there.
WindowMessage passMessage;

void webStartUp() {
  std::int32_t screenWidth = 0, screenHeight = 0;
  windowScreenSize(&screenWidth, &screenHeight);
  player.mainWindow = windowCreate(centredClientRect(screenWidth, screenHeight), "ZUNK! Musicdisk", windowProc);
  windowShow(player.mainWindow);
  loadSkin();
  scanPackages();
  setWindowTitle("Sound Setup In Progress...");
  MIDASstartup();
  if (!MIDASconfig()) windowExitProcess(0);
  MIDASinit();
  player.mixRate = MIDASgetOption(MIDAS_OPTION_MIXRATE);
  MIDASstartBackgroundPlay(0);
  setWindowTitle("ZUNK! Musicdisk");
  openPackage(0);
}

bool webRunPass() {
  if (windowPeekMessage(&passMessage)) {
    if (passMessage.message == WM_QUIT) return false;
    windowDispatchMessage(passMessage);
  }
  pumpSidStream();
  if (player.minimized != 0) {
    scrollMarquee();
  } else if (player.currentPackage) {
    composeFrame();
    windowPresent(player.mainWindow, player.frameBuffer.pixels, 0, 0);
  }
  return true;
}

std::int32_t webShutDown() {
  stopPlayback();
  MIDASstopBackgroundPlay();
  MIDASclose();
  moduleFileRemove();
  return static_cast<std::int32_t>(passMessage.wParam);
}

// clang-format off
EM_JS(void, pageStopped, (int status), { ZunkPage.stopped(status); });
// clang-format on

void stopHiddenTimer() {
  if (hiddenTimer != 0) emscripten_clear_interval(hiddenTimer);
  hiddenTimer = 0;
}

void finish() {
  running = false;
  stopHiddenTimer();
  emscripten_cancel_main_loop();
  pageStopped(webShutDown());
}

void frame() {
  for (int pass = 0; pass < maxPassesPerFrame; ++pass) {
    if (!webRunPass()) {
      finish();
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

// `answer` is the overlay's: 0 Cancel, 1 No sound, 2 the output. A cancelled set-up ends the program
// here, as on the desktop (windowExitProcess unwinds to the page).
EMSCRIPTEN_KEEPALIVE void zunkStart(int answer) {
  if (running) return;
  setupDialogAnswered(answer == 2 ? SetupAnswer::Device : answer == 1 ? SetupAnswer::NoSound : SetupAnswer::Cancel);
  resetPlayerState();
  webStartUp();
  running = true;
  emscripten_set_main_loop(frame, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void zunkStop() {
  if (!running) return;
  webWindowClose();
  // The window's destruction queued the quit message; the passes take what is left before it.
  while (webRunPass()) {
  }
  finish();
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

}  // extern "C"

int main() { return 0; }

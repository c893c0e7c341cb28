/*
 * Sorts the window's messages by kind, keeping mouse position, minimised state and activation
 * times in the shared player state and passing input on to its handlers.
 */
#include "app/window_procedure.h"

#include "app/controls.h"
#include "app/keys.h"
#include "app/player_commands.h"
#include "state/player_state.h"
#include "state/title.h"

namespace {

// Any activation, gained or lost: the full title returns and the marquee starts from its beginning.
void activate(std::uintptr_t wParam) {
  formatMarquee(player.marqueeText, player.titleText);
  setWindowTitle(player.titleText);
  // WM_ACTIVATE holds the minimised state in the high word: 0x00010000 stores 1, 0x00000001
  // (active, not minimised) stores 0.
  player.minimized = static_cast<std::int32_t>((wParam >> 16) & 0xFFFF);
  // One reading serves both ticks, so they start out equal.
  const std::uint32_t now = windowTickCount();
  player.lastMarqueeTick = now;
  player.activationTick = now;
}

}  // namespace

std::int32_t windowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case WM_ACTIVATE:
      activate(wParam);
      return 1;
    case WM_DESTROY:
      quitPlayer();
      return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      // The low word is x and the high word y: 0x00640032 gives 50 and 100. Both are stored before
      // the pointer call that takes them.
      player.mouseX = static_cast<std::int32_t>(static_cast<std::uint32_t>(lParam) & 0xFFFF);
      player.mouseY = static_cast<std::int32_t>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF);
      if (message == WM_MOUSEMOVE)
        pointerMove(player.mouseX, player.mouseY);
      else if (message == WM_LBUTTONDOWN)
        pointerPress(player.mouseX, player.mouseY);
      else
        pointerRelease(player.mouseX, player.mouseY);
      return 1;
    }
    case WM_KEYDOWN:
      pressKey(static_cast<std::uint32_t>(wParam), lParam);
      return 1;
    default:
      return windowDefaultProcedure(window, message, wParam, lParam);
  }
}

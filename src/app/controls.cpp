#include "app/controls.h"

#include <cstring>

#include "app/player_state.h"
#include "app/shell.h"

namespace {

// Any activation, gained or lost: the full title returns and the marquee starts from its beginning.
void activate(std::uintptr_t wParam) {
  // The title, a blank and the title again, cut to the buffer.
  const std::size_t length = strnlen(player.titleText, titleSize - 1);
  std::size_t n = 0;
  for (std::size_t i = 0; i < length && n < titleSize - 1; ++i) player.marqueeText[n++] = player.titleText[i];
  if (n < titleSize - 1) player.marqueeText[n++] = ' ';
  for (std::size_t i = 0; i < length && n < titleSize - 1; ++i) player.marqueeText[n++] = player.titleText[i];
  player.marqueeText[n] = '\0';
  setWindowTitle(player.titleText);
  player.minimized = static_cast<std::int32_t>((wParam >> 16) & 0xFFFF);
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
      windowPostQuitMessage(0);
      return 1;
    default:
      return windowDefaultProcedure(window, message, wParam, lParam);
  }
}

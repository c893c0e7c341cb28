/*
 * Turns a key press into a player command by searching one constant table, which keyRows also
 * hands out for reading. Nothing is kept between presses; whether a drag is in progress is read
 * from the shared player state.
 */
#include "app/keys.h"

#include "app/player_commands.h"
#include "platform/window.h"
#include "state/player_state.h"

namespace {

// The Up, Down row's text spells this 4 out, so change both together.
constexpr std::int32_t volumeStep = 4;

const KeyRow rows[] = {
    {"Left, Right", "previous, next song of the package on the turntable",
     {{VK_LEFT, [] { stepSong(-1); }}, {VK_RIGHT, [] { stepSong(+1); }}}},
    {"Up, Down", "volume up, down by 4 of 64; the knob moves with it",
     {{VK_UP, [] { stepVolume(+volumeStep); }}, {VK_DOWN, [] { stepVolume(-volumeStep); }}}},
    {"Page Up, Page Down", "previous, next package, opened as a drop opens it",
     {{VK_PRIOR, [] { stepPackage(-1); }}, {VK_NEXT, [] { stepPackage(+1); }}}},
    {"Home", "the package's first song", {{VK_HOME, playFirstSong}}},
    {"Space", "pause, then play on from the same place", {{VK_SPACE, playPause}}},
    {"q, Ctrl+Q", "quit (as closing the window does)", {{'Q', quitPlayer}}, true},
    {"media keys", "Next, Previous as Right, Left; Stop; Play/Pause as Space",
     {{VK_MEDIA_NEXT_TRACK, [] { stepSong(+1); }},
      {VK_MEDIA_PREV_TRACK, [] { stepSong(-1); }},
      {VK_MEDIA_STOP, stopSong},
      {VK_MEDIA_PLAY_PAUSE, playPause}}},
};

}  // namespace

std::span<const KeyRow> keyRows() { return rows; }

void pressKey(std::uint32_t virtualKey, std::intptr_t flags) {
  // Tested before the table, so Alt+Q does not quit although its row takes Ctrl.
  if (flags & KEY_ALT) return;
  const bool control = (flags & KEY_CONTROL) != 0;
  for (const KeyRow& row : rows)
    for (const KeyAction& action : row.actions) {
      // Rows with fewer than four keys leave null entries, which must not be called.
      if (action.virtualKey != virtualKey || !action.run) continue;
      if (!row.withControl && (control || player.pointerMode != Idle)) return;
      action.run();
      return;
    }
}

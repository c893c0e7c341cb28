/*
 * Sends titles to the player's window and formats them into at most 99 characters plus a
 * terminator.
 */
#include "state/title.h"

#include <cstdio>

#include "platform/window.h"
#include "state/player_state.h"

void setWindowTitle(const char* text) { windowSetTitle(player.mainWindow, text); }

void formatTitle(char* buffer, const char* format, const char* text) {
  std::snprintf(buffer, titleSize, format, text);
}

/*
 * Holds the global player and rebuilds it in place, keeping its address.
 */
#include "state/player_state.h"

#include <new>

PlayerState player;
const char* messageName = "zunk";

void resetPlayerState() {
  player.~PlayerState();
  new (&player) PlayerState();
}

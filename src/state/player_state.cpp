#include "state/player_state.h"

#include <new>

PlayerState player;

void resetPlayerState() {
  player.~PlayerState();
  new (&player) PlayerState();
}

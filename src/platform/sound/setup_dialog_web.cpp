// The set-up dialog of the browser build is the page's overlay (web/page.js), with the same choices:
// the output, "No sound", "Cancel". A page may start its audio only from a click, so the overlay is
// answered before start-up, and the page starts the player with that answer as the desktop's
// --sound gives one (soundAnswerSetup); there is nothing left to ask then. Asked without an answer,
// it takes the page's output.
#include "platform/sound/setup_dialog.h"

SetupChoice setupDialogAsk() {
  bool asked = false;
  const SetupChoice answered = setupAnswerFromEnvironment(&asked);
  return asked ? answered : setupChoice(SetupAnswer::Device);
}

// A page keeps no choice between visits.
void setupDialogRemember(const char*) {}
const char* setupDialogChoice() { return ""; }

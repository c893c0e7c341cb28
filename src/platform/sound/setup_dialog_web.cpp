// The set-up dialog of the browser build is the page's overlay (web/page.js), with the same choices:
// the output, "No sound", "Cancel". A page may start its audio only from a click, so the overlay is
// answered before start-up, and the page hands the answer over with setupDialogAnswered; the ask
// that start-up makes then returns it. ZUNK_SOUND_SETUP (the page sets it from ?sound=) answers
// first, as on the desktop.
#include "platform/sound/setup_dialog.h"

namespace {

SetupChoice pageAnswer;

}  // namespace

void setupDialogAnswered(SetupAnswer answer) { pageAnswer = setupChoice(answer); }

SetupChoice setupDialogAsk() {
  bool asked = false;
  const SetupChoice answered = setupAnswerFromEnvironment(&asked);
  return asked ? answered : pageAnswer;
}

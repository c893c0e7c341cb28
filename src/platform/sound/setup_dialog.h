// The sound set-up dialog: an SDL message box with the output devices SDL lists, "No sound" and
// "Cancel" (setup_dialog.cpp); in the browser, the page's overlay (setup_dialog_web.cpp). The environment variable ZUNK_SOUND_SETUP answers it without showing it, for unattended
// runs: `default`, `nosound`, `cancel` or `device:NAME`.
//
//   SetupChoice choice = setupDialogAsk();    // SDL's audio subsystem up, if it can be
#pragma once

enum class SetupAnswer { Cancel, NoSound, Device };

struct SetupChoice {
  SetupAnswer answer = SetupAnswer::Device;
  char deviceName[256] = {};  // empty: the default device
};

// Never hangs where no dialog can be shown: without a display it takes the default device and says
// so on stderr.
SetupChoice setupDialogAsk();
// An answer with the device it names (empty: the default device).
SetupChoice setupChoice(SetupAnswer answer, const char* deviceName = "");
// Only ZUNK_SOUND_SETUP; `asked` is false when it is unset or holds no answer.
SetupChoice setupAnswerFromEnvironment(bool* asked);

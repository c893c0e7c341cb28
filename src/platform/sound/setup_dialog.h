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
// so on stderr. The choice made in the dialog itself is kept for setupDialogChoice.
SetupChoice setupDialogAsk();
// An answer with the device it names (empty: the default device).
SetupChoice setupChoice(SetupAnswer answer, const char* deviceName = "");

// One button of the dialog: its label and what pressing it answers.
struct SetupButton {
  const char* label = "";
  int device = -1;           // index among the devices given; -1 for No sound and Cancel
  SetupAnswer answer = SetupAnswer::Device;
  bool returnKey = false;    // what Return presses: the first button
};
constexpr int setupButtonLimit = 10;  // 8 devices, No sound, Cancel

// The dialog's buttons for these devices (at most 8 are shown), in the order they appear: the
// devices as listed, No sound, Cancel -- except that the remembered choice ("nosound" or
// "device:NAME" of a device still listed) comes first. Return presses the first button, Escape
// Cancel. Returns the number of buttons.
int setupDialogButtons(const char* const* deviceNames, int deviceCount, const char* remembered,
                       SetupButton* buttons);
// The remembered choice that setupDialogAsk puts first; "" for none.
void setupDialogRemember(const char* remembered);
// What the person picked in the last dialog shown: "nosound" or "device:NAME"; "" when no dialog
// was answered with a device or No sound (answered from elsewhere, cancelled, no screen).
const char* setupDialogChoice();
// Only ZUNK_SOUND_SETUP; `asked` is false when it is unset or holds no answer.
SetupChoice setupAnswerFromEnvironment(bool* asked);

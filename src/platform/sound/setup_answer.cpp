// The set-up's answers that need no dialog: the choice record and ZUNK_SOUND_SETUP. Every build's
// dialog (an SDL message box, the browser page's overlay) answers through these.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sound/setup_dialog.h"
#include "platform/sound_control.h"

namespace {

constexpr int maxDialogDevices = 8;
char givenAnswer[256];  // the command line's answer, which wins over the environment's

}  // namespace

// The name is copied and cut to 255 characters, so the caller may reuse its buffer afterwards. It
// must not be null; an empty name stands for the default device.
SetupChoice setupChoice(SetupAnswer answer, const char* deviceName) {
  SetupChoice choice;
  choice.answer = answer;
  std::snprintf(choice.deviceName, sizeof choice.deviceName, "%s", deviceName);
  return choice;
}

void soundAnswerSetup(const char* answer) {
  std::snprintf(givenAnswer, sizeof givenAnswer, "%s", answer ? answer : "");
}

SetupChoice setupAnswerFromEnvironment(bool* asked) {
  *asked = true;
  // A non-empty command-line answer hides the environment's even when it turns out to be none of
  // the known words.
  const char* answer = givenAnswer[0] != '\0' ? givenAnswer : std::getenv("ZUNK_SOUND_SETUP");
  if (answer && std::strcmp(answer, "default") == 0) return setupChoice(SetupAnswer::Device);
  if (answer && std::strcmp(answer, "nosound") == 0) return setupChoice(SetupAnswer::NoSound);
  if (answer && std::strcmp(answer, "cancel") == 0) return setupChoice(SetupAnswer::Cancel);
  // The 7 skips the prefix: "device:Speakers" gives "Speakers", and a bare "device:" gives an
  // empty name, so the default device.
  if (answer && std::strncmp(answer, "device:", 7) == 0) return setupChoice(SetupAnswer::Device, answer + 7);
  if (answer && *answer) {
    std::fprintf(stderr, "zunk: ZUNK_SOUND_SETUP=%s is not default, nosound, cancel or device:NAME; asking\n", answer);
  }
  *asked = false;
  return {};
}

int setupDialogButtons(const char* const* deviceNames, int deviceCount, const char* remembered,
                       SetupButton* buttons) {
  // add checks no bounds, so this clamp is what keeps the buttons within setupButtonLimit. A
  // negative count leaves just No sound and Cancel.
  deviceCount = std::clamp(deviceCount, 0, maxDialogDevices);
  if (!remembered) remembered = "";
  int first = -2;  // -2: nothing remembered that is still there; -1: No sound; else a device
  if (std::strcmp(remembered, "nosound") == 0) first = -1;
  // With A, B, C and "device:B", first becomes 1 and the order is B, A, C, No sound, Cancel. Of
  // two devices with the same name, the earlier one is taken.
  if (std::strncmp(remembered, "device:", 7) == 0)
    for (int i = 0; i < deviceCount && first == -2; ++i)
      if (std::strcmp(deviceNames[i], remembered + 7) == 0) first = i;

  int count = 0;
  const auto add = [&](const char* label, int device, SetupAnswer answer) {
    // The label pointer is stored as given, so the device names must outlive the buttons.
    buttons[count] = SetupButton{label, device, answer, count == 0};
    ++count;
  };
  if (first >= 0) add(deviceNames[first], first, SetupAnswer::Device);
  if (first == -1) add("No sound", -1, SetupAnswer::NoSound);
  for (int i = 0; i < deviceCount; ++i)
    if (i != first) add(deviceNames[i], i, SetupAnswer::Device);
  if (first != -1) add("No sound", -1, SetupAnswer::NoSound);
  add("Cancel", -1, SetupAnswer::Cancel);
  return count;
}

#include "platform/sound/setup_dialog.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sound/device_sdl.h"
#include "platform/sound_control.h"

namespace {

constexpr Uint32 returnKeyDefault = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr Uint32 escapeKeyDefault = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
constexpr int maxDialogDevices = 8;

char dialogDeviceNames[maxDialogDevices][128];
char givenAnswer[256];  // the command line's answer, which wins over the environment's
char rememberedChoice[160];  // "nosound" or "device:NAME" from an earlier run
char dialogChoice[160];      // the same for what was picked in this run's dialog

SetupChoice choose(SetupAnswer answer, const char* deviceName = "") {
  SetupChoice choice;
  choice.answer = answer;
  std::snprintf(choice.deviceName, sizeof choice.deviceName, "%s", deviceName);
  return choice;
}

SetupChoice defaultDevice(const char* why) {
  std::fprintf(stderr, "zunk: %s; using the default sound device\n", why);
  return choose(SetupAnswer::Device);
}

// SDL's "dummy" and "offscreen" video drivers have no screen: a message box would either fail or,
// with a DISPLAY set, appear where nobody looks for it.
bool withoutScreen() {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

void soundAnswerSetup(const char* answer) {
  std::snprintf(givenAnswer, sizeof givenAnswer, "%s", answer ? answer : "");
}

SetupChoice setupAnswerFromEnvironment(bool* asked) {
  *asked = true;
  const char* answer = givenAnswer[0] != '\0' ? givenAnswer : std::getenv("ZUNK_SOUND_SETUP");
  if (answer && std::strcmp(answer, "default") == 0) return choose(SetupAnswer::Device);
  if (answer && std::strcmp(answer, "nosound") == 0) return choose(SetupAnswer::NoSound);
  if (answer && std::strcmp(answer, "cancel") == 0) return choose(SetupAnswer::Cancel);
  if (answer && std::strncmp(answer, "device:", 7) == 0) return choose(SetupAnswer::Device, answer + 7);
  if (answer && *answer) {
    std::fprintf(stderr, "zunk: ZUNK_SOUND_SETUP=%s is not default, nosound, cancel or device:NAME; asking\n", answer);
  }
  *asked = false;
  return {};
}

int setupDialogButtons(const char* const* deviceNames, int deviceCount, const char* remembered,
                       SetupButton* buttons) {
  deviceCount = std::clamp(deviceCount, 0, maxDialogDevices);
  if (!remembered) remembered = "";
  int first = -2;  // -2: nothing remembered that is still there; -1: No sound; else a device
  if (std::strcmp(remembered, "nosound") == 0) first = -1;
  if (std::strncmp(remembered, "device:", 7) == 0)
    for (int i = 0; i < deviceCount && first == -2; ++i)
      if (std::strcmp(deviceNames[i], remembered + 7) == 0) first = i;

  int count = 0;
  const auto add = [&](const char* label, int device, SetupAnswer answer) {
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

void setupDialogRemember(const char* remembered) {
  std::snprintf(rememberedChoice, sizeof rememberedChoice, "%s", remembered ? remembered : "");
}

const char* setupDialogChoice() { return dialogChoice; }

SetupChoice setupDialogAsk() {
  dialogChoice[0] = '\0';
  bool asked = false;
  const SetupChoice answered = setupAnswerFromEnvironment(&asked);
  if (asked) return answered;
  if (withoutScreen()) return defaultDevice("no screen for the sound set-up dialog");

  const int deviceCount = std::min(sdlDeviceCount(), maxDialogDevices);
  const char* names[maxDialogDevices];
  for (int i = 0; i < deviceCount; ++i) {
    const char* name = sdlDeviceName(i);
    std::snprintf(dialogDeviceNames[i], sizeof dialogDeviceNames[i], "%s", name ? name : "");
    names[i] = dialogDeviceNames[i];
  }
  SetupButton choices[setupButtonLimit];
  const int buttonCount = setupDialogButtons(names, deviceCount, rememberedChoice, choices);
  SDL_MessageBoxButtonData buttons[setupButtonLimit];
  for (int i = 0; i < buttonCount; ++i) {
    const Uint32 flags = (choices[i].returnKey ? returnKeyDefault : 0u) |
                         (choices[i].answer == SetupAnswer::Cancel ? escapeKeyDefault : 0u);
    buttons[i] = {flags, i, choices[i].label};
  }

  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.title = "ZUNK! Sound Setup";
  box.message = deviceCount > 0 ? "Play the sound through:" : "No sound device was found.";
  box.numbuttons = buttonCount;
  box.buttons = buttons;
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    char why[256];
    std::snprintf(why, sizeof why, "cannot show the sound set-up dialog (%s)", SDL_GetError());
    return defaultDevice(why);
  }
  // Escape, or the box closed without a button, is Cancel.
  const SetupButton none{"Cancel", -1, SetupAnswer::Cancel, false};
  const SetupButton& chosen = pressed >= 0 && pressed < buttonCount ? choices[pressed] : none;
  if (chosen.answer == SetupAnswer::NoSound) {
    std::snprintf(dialogChoice, sizeof dialogChoice, "nosound");
    return choose(SetupAnswer::NoSound);
  }
  if (chosen.answer == SetupAnswer::Cancel) return choose(SetupAnswer::Cancel);
  std::snprintf(dialogChoice, sizeof dialogChoice, "device:%s", chosen.label);
  // A lone device is the default one; opened by name, SDL's disk driver would write to a file of
  // that name instead of SDL_DISKAUDIOFILE.
  return choose(SetupAnswer::Device, deviceCount == 1 ? "" : chosen.label);
}

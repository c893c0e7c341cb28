#include "platform/sound/setup_dialog.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sound/device_sdl.h"
#include "platform/quit_signals.h"
#include "platform/sound_control.h"

namespace {

constexpr Uint32 returnKeyDefault = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr Uint32 escapeKeyDefault = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
constexpr int maxDialogDevices = 8;

char dialogDeviceNames[maxDialogDevices][128];
char rememberedChoice[160];  // "nosound" or "device:NAME" from an earlier run
char dialogChoice[160];      // the same for what was picked in this run's dialog

SetupChoice defaultDevice(const char* why) {
  std::fprintf(stderr, "zunk: %s; using the default sound device\n", why);
  return setupChoice(SetupAnswer::Device);
}

// SDL's "dummy" and "offscreen" video drivers have no screen: a message box would either fail or,
// with a DISPLAY set, appear where nobody looks for it.
bool withoutScreen() {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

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
  // Left to right on every system (SDL's Windows box reverses the order unless told).
  box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.title = "ZUNK! Sound Setup";
  box.message = deviceCount > 0 ? "Play the sound through:" : "No sound device was found.";
  box.numbuttons = buttonCount;
  box.buttons = buttons;
  int pressed = -1;
  // SDL waits for the box in a child process of its own; a quit signal meanwhile ends that child,
  // and the player as Cancel does.
  const bool shown = quitSignalsWatchChildren() && SDL_ShowMessageBox(&box, &pressed) == 0;
  if (quitSignalsStopWatching()) return setupChoice(SetupAnswer::Cancel);
  if (!shown) {
    char why[256];
    std::snprintf(why, sizeof why, "cannot show the sound set-up dialog (%s)", SDL_GetError());
    return defaultDevice(why);
  }
  // Escape, or the box closed without a button, is Cancel.
  const SetupButton none{"Cancel", -1, SetupAnswer::Cancel, false};
  const SetupButton& chosen = pressed >= 0 && pressed < buttonCount ? choices[pressed] : none;
  if (chosen.answer == SetupAnswer::NoSound) {
    std::snprintf(dialogChoice, sizeof dialogChoice, "nosound");
    return setupChoice(SetupAnswer::NoSound);
  }
  if (chosen.answer == SetupAnswer::Cancel) return setupChoice(SetupAnswer::Cancel);
  std::snprintf(dialogChoice, sizeof dialogChoice, "device:%s", chosen.label);
  // A lone device is the default one; opened by name, SDL's disk driver would write to a file of
  // that name instead of SDL_DISKAUDIOFILE.
  return setupChoice(SetupAnswer::Device, deviceCount == 1 ? "" : chosen.label);
}

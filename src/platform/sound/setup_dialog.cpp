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
constexpr int noSoundButton = 1000;
constexpr int cancelButton = 1001;

char dialogDeviceNames[maxDialogDevices][128];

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

SetupChoice setupDialogAsk() {
  bool asked = false;
  const SetupChoice answered = setupAnswerFromEnvironment(&asked);
  if (asked) return answered;
  if (withoutScreen()) return defaultDevice("no screen for the sound set-up dialog");

  SDL_MessageBoxButtonData buttons[maxDialogDevices + 2];
  int buttonCount = 0;
  const int deviceCount = std::min(sdlDeviceCount(), maxDialogDevices);
  for (int i = 0; i < deviceCount; ++i) {
    const char* name = sdlDeviceName(i);
    std::snprintf(dialogDeviceNames[i], sizeof dialogDeviceNames[i], "%s", name ? name : "");
    buttons[buttonCount++] = {i == 0 ? returnKeyDefault : 0u, i, dialogDeviceNames[i]};
  }
  buttons[buttonCount++] = {deviceCount == 0 ? returnKeyDefault : 0u, noSoundButton, "No sound"};
  buttons[buttonCount++] = {escapeKeyDefault, cancelButton, "Cancel"};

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
  if (pressed == noSoundButton) return setupChoice(SetupAnswer::NoSound);
  // A lone device is the default one; opened by name, SDL's disk driver would write to a file of
  // that name instead of SDL_DISKAUDIOFILE.
  if (pressed >= 0 && pressed < deviceCount) return setupChoice(SetupAnswer::Device, deviceCount == 1 ? "" : dialogDeviceNames[pressed]);
  return setupChoice(SetupAnswer::Cancel);  // Cancel, Escape, or the box closed without a button
}

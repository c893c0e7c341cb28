#include "app/shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/controls.h"
#include "app/player_state.h"
#include "app/scene.h"
#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "data/catalog.h"
#include "data/skin.h"
#include "platform/module_file.h"
#include "platform/sound.h"
#include "platform/sound_control.h"

namespace {

ClientRect clientRect;
char marqueeSlice[titleSize];

constexpr std::uint32_t marqueeStepTicks = 200;
constexpr std::size_t marqueeVisible = 30;

}  // namespace

void setWindowTitle(const char* text) { windowSetTitle(player.mainWindow, text); }

void formatTitle(char* buffer, const char* format, const char* text) {
  std::snprintf(buffer, titleSize, format, text);
}

ClientRect centredClientRect(std::int32_t screenWidth, std::int32_t screenHeight) {
  ClientRect r;
  r.left = (screenWidth - frameWidth) / 2;
  r.top = (screenHeight - frameHeight) / 2;
  r.right = r.left + frameWidth;
  r.bottom = r.top + frameHeight;
  return r;
}

void scrollMarquee() {
  if (windowTickCount() - player.lastMarqueeTick <= marqueeStepTicks) return;
  player.lastMarqueeTick = windowTickCount();
  const std::int32_t steps =
      static_cast<std::int32_t>(player.lastMarqueeTick - player.activationTick) / static_cast<std::int32_t>(marqueeStepTicks);
  const std::size_t half = std::strlen(player.marqueeText) / 2;
  const std::size_t offset = half == 0 ? 0 : static_cast<std::uint32_t>(steps) % half;
  std::size_t n = 0;
  while (n < marqueeVisible && player.marqueeText[offset + n] != '\0') {
    marqueeSlice[n] = player.marqueeText[offset + n];
    ++n;
  }
  marqueeSlice[n] = '\0';
  setWindowTitle(marqueeSlice);
}

std::int32_t playerMain() {
  // Start-up, in the order the rest of the program relies on.
  std::int32_t screenWidth = 0, screenHeight = 0;
  windowScreenSize(&screenWidth, &screenHeight);
  const ClientRect centred = centredClientRect(screenWidth, screenHeight);
  player.mainWindow = windowCreate(centred, "ZUNK! Musicdisk", windowProc);
  windowShow(player.mainWindow);
  clientRect = windowClientRect(player.mainWindow);

  loadSkin();
  scanPackages();

  setWindowTitle("Sound Setup In Progress...");
  MIDASstartup();
  if (!MIDASconfig()) windowExitProcess(0);
  MIDASinit();
  player.mixRate = MIDASgetOption(MIDAS_OPTION_MIXRATE);
  MIDASstartBackgroundPlay(0);
  setWindowTitle("ZUNK! Musicdisk");
  openPackage(0);

  // ZUNK_LOOP_STATS asks for the loop's pass and frame counts and the sound layer's underruns on
  // stderr at the end, for measurements.
  const bool reportLoop = std::getenv("ZUNK_LOOP_STATS") != nullptr;
  const std::uint32_t loopStart = windowTickCount();
  std::int64_t passes = 0, frames = 0;

  // The main loop never waits: one message at most, the SID pump, then a title step or a frame.
  WindowMessage message;
  for (;; ++passes) {
    if (windowPeekMessage(&message)) {
      if (message.message == WM_QUIT) break;
      windowDispatchMessage(message);
    }
    pumpSidStream();
    if (player.minimized != 0) {
      scrollMarquee();
      continue;
    }
    if (player.currentPackage) {
      composeFrame();
      windowPresent(player.mainWindow, player.frameBuffer.pixels, clientRect.left, clientRect.top);
      ++frames;
    }
  }

  if (reportLoop) {
    const double seconds = (windowTickCount() - loopStart) / 1000.0;
    std::fprintf(stderr, "%s: %lld passes, %lld frames in %.1f s (%.0f passes/s), %u sound underruns\n", messageName,
                 static_cast<long long>(passes), static_cast<long long>(frames), seconds,
                 seconds > 0 ? passes / seconds : 0.0, static_cast<unsigned>(soundUnderrunCount()));
  }

  stopPlayback();
  MIDASstopBackgroundPlay();
  MIDASclose();
  // Only the module copy this run made goes; anything else named temp.mod stays.
  moduleFileRemove();
  return static_cast<std::int32_t>(message.wParam);
}

#include "app/shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/controls.h"
#include "app/frame_pacing.h"
#include "app/keys.h"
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

ClientRect centredClientRect(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t scale) {
  ClientRect r;
  r.left = (screenWidth - frameWidth * scale) / 2;
  r.top = (screenHeight - frameHeight * scale) / 2;
  r.right = r.left + frameWidth * scale;
  r.bottom = r.top + frameHeight * scale;
  return r;
}

namespace {

// The package's place in the catalog; the first when it is not there (it could not be read).
std::int32_t catalogIndexOf(const std::string& fileName) {
  for (std::int32_t i = 0; i < player.catalog.packageCount; ++i)
    if (fileName == player.catalog.packages[static_cast<std::size_t>(i)].fileName) return i;
  return 0;
}

}  // namespace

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

std::int32_t playerMain(const PlayerOptions& options) {
  // Start-up, in the order the rest of the program relies on.
  windowSetScale(options.scale);
  std::int32_t screenWidth = 0, screenHeight = 0;
  windowScreenSize(&screenWidth, &screenHeight);
  const ClientRect centred = centredClientRect(screenWidth, screenHeight, windowScale());
  player.mainWindow = windowCreate(centred, "ZUNK! Musicdisk", windowProc);
  windowSetIcon(player.mainWindow, options.icon, options.iconSize);
  windowShow(player.mainWindow);
  clientRect = windowClientRect(player.mainWindow);

  loadSkin();
  scanPackages();
  if (player.catalog.packageCount == 0)
    std::fprintf(stderr, "zunk: no packages (*.znk) in %s\n", folderForMessages(options).c_str());

  setWindowTitle("Sound Setup In Progress...");
  MIDASstartup();
  soundAnswerSetup(options.soundAnswer.c_str());
  if (!MIDASconfig()) windowExitProcess(0);
  MIDASinit();
  player.mixRate = MIDASgetOption(MIDAS_OPTION_MIXRATE);
  MIDASstartBackgroundPlay(0);
  setWindowTitle("ZUNK! Musicdisk");
  // A package named on the command line goes on the turntable first; the catalog keeps its order.
  const std::int32_t first = options.firstPackage.empty() ? 0 : catalogIndexOf(options.firstPackage);
  openPackage(first);
  showInStrip(first);

  // ZUNK_LOOP_STATS asks for the loop's pass and frame counts and the sound layer's underruns on
  // stderr at the end, for measurements.
  const bool reportLoop = std::getenv("ZUNK_LOOP_STATS") != nullptr;
  const std::uint32_t loopStart = windowTickCount();
  std::int64_t passes = 0, frames = 0;

  // Paced (the default), a pass takes every pending message, pumps the SID stream, then steps the
  // title or draws a frame if one is due, and sleeps until a message or the next thing is due.
  // Unpaced, it never waits: one message at most, the pump, then a title step or a frame.
  const bool paced = !options.unpaced;
  FramePacing pacing = framePacingFor(windowRefreshRate(player.mainWindow));
  WindowMessage message;
  for (bool quit = false; !quit; ++passes) {
    while (windowPeekMessage(&message)) {
      if (message.message == WM_QUIT) {
        quit = true;
        break;
      }
      windowDispatchMessage(message);
      if (!paced) break;
    }
    if (quit) break;
    pumpSidStream();
    if (player.minimized != 0) {
      scrollMarquee();
    } else if (player.currentPackage && (!paced || framePacingFrameDue(pacing, windowTickCount()))) {
      if (paced) warmSceneTextures();
      composeFrame();
      windowPresent(player.mainWindow, player.frameBuffer.pixels, clientRect.left, clientRect.top);
      ++frames;
    }
    if (paced) {
      const std::uint32_t wait = framePacingWait(pacing, windowTickCount());
      if (wait > 0) windowWaitMessage(wait);
    }
  }

  if (reportLoop) {
    const double seconds = (windowTickCount() - loopStart) / 1000.0;
    char loop[32];
    std::snprintf(loop, sizeof loop, paced ? "paced (%u Hz)" : "unpaced", static_cast<unsigned>(pacing.hertz));
    std::fprintf(stderr, "%s: %s loop, %lld passes, %lld frames in %.1f s (%.0f passes/s, %.1f frames/s), %u sound underruns\n",
                 messageName, loop, static_cast<long long>(passes), static_cast<long long>(frames),
                 seconds, seconds > 0 ? passes / seconds : 0.0, seconds > 0 ? frames / seconds : 0.0,
                 static_cast<unsigned>(soundUnderrunCount()));
  }

  stopPlayback();
  MIDASstopBackgroundPlay();
  MIDASclose();
  // Only the module copy this run made goes; anything else named temp.mod stays.
  moduleFileRemove();
  return static_cast<std::int32_t>(message.wParam);
}

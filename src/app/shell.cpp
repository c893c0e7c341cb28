#include "app/shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/frame_pacing.h"
#include "app/media_glue.h"
#include "app/player_commands.h"
#include "app/scene.h"
#include "app/window_procedure.h"
#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "data/catalog.h"
#include "data/skin.h"
#include "platform/module_file.h"
#include "platform/sound.h"
#include "platform/sound_control.h"
#include "platform/user_message.h"
#include "state/player_state.h"
#include "state/title.h"

namespace {

ClientRect clientRect;
char marqueeSlice[titleSize];

// The main loop's own record: the message the last pass took (the quit message's wParam is the exit
// status), whether it is paced and its schedule, and, for ZUNK_LOOP_STATS, its counts since start-up.
struct LoopState {
  WindowMessage message;
  bool paced = true;
  FramePacing pacing;
  bool report = false;
  std::uint32_t startTick = 0;
  std::int64_t passes = 0, frames = 0, skippedFrames = 0;
};
LoopState loop;

constexpr std::uint32_t marqueeStepTicks = 200;

}  // namespace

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
  sliceMarquee(marqueeSlice, player.marqueeText, static_cast<std::uint32_t>(steps));
  setWindowTitle(marqueeSlice);
}

void startUp(const PlayerOptions& options) {
  loop = LoopState{};
  windowSetScale(options.scale);
  std::int32_t screenWidth = 0, screenHeight = 0;
  windowScreenSize(&screenWidth, &screenHeight);
  const ClientRect centred = centredClientRect(screenWidth, screenHeight, windowScale());
  player.mainWindow = windowCreate(centred, "ZUNK! Musicdisk", windowProc);
  windowSetIcon(player.mainWindow, options.icon, options.iconSize);
  windowShow(player.mainWindow);
  clientRect = windowClientRect(player.mainWindow);

  loadSkin();
  // The knob where the settings left it (the design's top, 64, by default).
  setVolume(options.volume);
  scanPackages();
  if (player.catalog.packageCount == 0)
    userMessage(stderr, "%s: no packages (*.znk) in %s", messageName, folderForMessages(options).c_str());

  setWindowTitle("Sound Setup In Progress...");
  if (options.sound == SoundStart::Offline) soundUseOfflineDriver(options.offlineMixRate);
  MIDASstartup();
  soundAnswerSetup(options.soundAnswer.c_str());
  soundRememberSetupChoice(options.rememberedSound.c_str());
  if (!MIDASconfig()) windowExitProcess(0);
  MIDASinit();
  player.mixRate = MIDASgetOption(MIDAS_OPTION_MIXRATE);
  MIDASstartBackgroundPlay(0);
  setWindowTitle("ZUNK! Musicdisk");
  // A package named on the command line goes on the turntable first; the catalog keeps its order.
  const std::int32_t first = options.firstPackage.empty() ? 0 : catalogIndexOf(options.firstPackage);
  openPackage(first);
  showInStrip(first);
  if (options.mediaControls) mediaGlueStart();

  loop.paced = !options.unpaced;
  loop.pacing = framePacingFor(windowRefreshRate(player.mainWindow));
  loop.report = std::getenv("ZUNK_LOOP_STATS") != nullptr;
  loop.startTick = windowTickCount();
}

bool runPass() {
  // Paced, a pass takes every pending message before it draws (one a frame would lag a drag);
  // unpaced, one at most.
  while (windowPeekMessage(&loop.message)) {
    if (loop.message.message == WM_QUIT) return false;
    windowDispatchMessage(loop.message);
    if (!loop.paced) break;
  }
  pumpSidStream();
  // The desktop's requests, and whatever this pass changed that it shows.
  mediaGluePass();
  if (player.minimized != 0) {
    scrollMarquee();
  } else if (player.currentPackage && (!loop.paced || framePacingFrameDue(loop.pacing, windowTickCount()))) {
    if (loop.paced) warmSceneTextures();
    composeFrame();
    if (windowPresent(player.mainWindow, player.frameBuffer.pixels, clientRect.left, clientRect.top))
      ++loop.frames;
    else
      ++loop.skippedFrames;
  }
  ++loop.passes;
  // Until a message comes or the next frame, title step or SID block is due; a backend driven by a
  // frame callback of its own returns at once.
  if (loop.paced) {
    const std::uint32_t wait = framePacingWait(loop.pacing, windowTickCount());
    if (wait > 0) windowWaitMessage(wait);
  }
  return true;
}

std::int32_t shutDown() {
  if (loop.report) {
    const double seconds = (windowTickCount() - loop.startTick) / 1000.0;
    char kind[32];
    std::snprintf(kind, sizeof kind, loop.paced ? "paced (%u Hz)" : "unpaced", static_cast<unsigned>(loop.pacing.hertz));
    std::fprintf(stderr,
                 "%s: %s loop, %lld passes, %lld frames (%lld skipped) in %.1f s (%.0f passes/s, %.1f frames/s), "
                 "%u sound underruns\n",
                 messageName, kind, static_cast<long long>(loop.passes), static_cast<long long>(loop.frames),
                 static_cast<long long>(loop.skippedFrames), seconds, seconds > 0 ? loop.passes / seconds : 0.0,
                 seconds > 0 ? loop.frames / seconds : 0.0, static_cast<unsigned>(soundUnderrunCount()));
  }
  mediaGlueStop();
  stopPlayback();
  MIDASstopBackgroundPlay();
  MIDASclose();
  // Only the module copy this run made goes; anything else named temp.mod stays.
  moduleFileRemove();
  return static_cast<std::int32_t>(loop.message.wParam);
}

std::int32_t playerMain(const PlayerOptions& options) {
  startUp(options);
  while (runPass()) {
  }
  return shutDown();
}

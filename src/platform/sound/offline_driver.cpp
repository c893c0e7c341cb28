// Offline: no device and no thread; the caller pulls frames through the mixer itself.
#include "platform/sound/driver.h"
#include "platform/sound/layer_state.h"
#include "platform/sound/mixer.h"
#include "platform/sound_control.h"

namespace {

bool openDriver(const char*, int* rate, const char**) {
  *rate = soundLayer.offlineRate;
  return true;
}

bool startDriver(int) { return false; }  // the caller renders: MIDASstartBackgroundPlay returns false
void stopDriver() {}
void closeDriver() {}

}  // namespace

const SoundDriver offlineDriver = {"offline", SoundDriverKind::Offline, 0, openDriver, startDriver, stopDriver, closeDriver};

void soundUseOfflineDriver(int mixRate) {
  soundLayer.offlineRequested = true;
  soundLayer.offlineRate = mixRate;
}

void soundRenderOffline(std::int16_t* frames, int frameCount) {
  if (soundLayer.background || !frames || frameCount <= 0) return;
  mixerRender(frames, frameCount);
}

int soundStartOffline(int mixRate) {
  soundUseOfflineDriver(mixRate);
  MIDASstartup();
  MIDASconfig();
  MIDASinit();
  MIDASstartBackgroundPlay(0);
  return MIDASgetOption(MIDAS_OPTION_MIXRATE);
}

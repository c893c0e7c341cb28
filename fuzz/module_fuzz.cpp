// Fuzz target: any bytes as "temp.mod", through the sound layer as the player uses it on the offline
// driver: MIDASloadModule, MIDASplayModule looping, the module's info and play status, a few device
// periods rendered through the mixer, stop and free. libopenmpt reads the file; the layer must hand on
// only what it loaded and survive whatever the module does when it plays.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_control.h"
#include "work_folder.h"

namespace {

constexpr const char* moduleFile = "temp.mod";
constexpr int renderedPeriods = 3;
constexpr int periodFrames = 1024;

bool startSound() {
  enterWorkFolder("module");
  soundStartOffline(44100);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = startSound();
  (void)started;
  static std::vector<std::int16_t> frames(static_cast<std::size_t>(periodFrames) * 2);
  std::FILE* file = std::fopen(moduleFile, "wb");
  if (!file) return 0;
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);

  const MIDASmodule module = MIDASloadModule(moduleFile);
  const MIDASmodulePlayHandle play = MIDASplayModule(module, true);
  if ((module == nullptr) != (play == 0)) std::abort();
  MIDASmoduleInfo info;
  MIDASgetModuleInfo(module, &info);
  if (std::memchr(info.songName, '\0', sizeof info.songName) == nullptr) std::abort();
  MIDASsetMusicVolume(play, 48);
  MIDASplayStatus status;
  for (int i = 0; i < renderedPeriods; ++i) {
    soundRenderOffline(frames.data(), periodFrames);
    MIDASgetPlayStatus(play, &status);
  }
  MIDASstopModule(play);
  MIDASfreeModule(module);
  // Whatever the module was, the layer is back to silence.
  soundRenderOffline(frames.data(), periodFrames);
  for (std::int16_t sample : frames)
    if (sample != 0) std::abort();
  return 0;
}

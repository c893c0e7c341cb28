// How soon a change reaches the real SDL device (whatever SDL_AUDIODRIVER and PULSE_SERVER name):
// the time from the call to the device's callback that first mixes its sound, for
//   - a song switch: MIDASplayModule of a module, to its first non-silent sample;
//   - a knob move: a module playing at volume 0 (silence), MIDASsetMusicVolume(64), to sound.
// A pause or a stop changes what the mixer puts out the same way. What a listener hears comes later
// by what lies between the callback and the loudspeaker: SDL's buffer, which waits for the server to
// ask for it (at most one device buffer), and the server's own buffer for the stream, which its
// tools report (pactl list sink-inputs: "Buffer Latency" and "Sink Latency"); scripts/bench-desktop
// prints the sum.
//
//   build/bench/heard_bench [--trials=N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_control.h"

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t now() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// From `start` to the first render with sound, in ms; negative after 2 s.
double toFirstSound(std::int64_t start) {
  while (soundFirstSoundNanoseconds() == 0) {
    if (now() - start > 2'000'000'000) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return (soundFirstSoundNanoseconds() - start) / 1e6;
}

void report(const char* what, std::vector<double> ms) {
  ms.erase(std::remove_if(ms.begin(), ms.end(), [](double m) { return m < 0; }), ms.end());
  if (ms.empty()) {
    std::printf("  %-40s never\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("  %-40s median %6.1f ms, max %6.1f ms over %zu\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  int trials = 25;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--trials=", 9) == 0) trials = std::max(1, std::atoi(argv[i] + 9));
  setenv("ZUNK_SOUND_SETUP", "default", 1);
  MIDASstartup();
  if (!MIDASconfig()) return 1;
  MIDASinit();
  if (soundActiveDriver() != SoundDriverKind::Device) {
    std::fprintf(stderr, "heard_bench: the sound device did not open\n");
    return 1;
  }
  MIDASstartBackgroundPlay(0);
  const int rate = MIDASgetOption(MIDAS_OPTION_MIXRATE);
  const int frames = MIDASgetOption(MIDAS_OPTION_DEVICEFRAMES);
  std::printf("the device at %d Hz, its buffer %d frames (%.1f ms)\n", rate, frames, 1000.0 * frames / rate);

  const std::string module = std::string(ZUNK_MEDIA_DIR) + "/horizon.mod";
  MIDASmodule song = MIDASloadModule(module.c_str());
  if (!song) return 1;
  // The stream's start, before the first trial: the server asks for its first buffers at once.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::vector<double> switched, knob;
  for (int trial = 0; trial < trials; ++trial) {
    // Another phase of the device's period each time.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + trial * 17 % 90));
    soundArmFirstSoundProbe();
    std::int64_t start = now();
    MIDASmodulePlayHandle play = MIDASplayModule(song, true);
    switched.push_back(toFirstSound(start));
    MIDASsetMusicVolume(play, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(250 + trial * 29 % 90));
    soundArmFirstSoundProbe();
    start = now();
    MIDASsetMusicVolume(play, 64);
    knob.push_back(toFirstSound(start));
    MIDASstopModule(play);
  }
  report("song switch: call -> first sample mixed", switched);
  report("knob 0 -> 64: call -> sound mixed", knob);
  MIDASclose();
  return 0;
}

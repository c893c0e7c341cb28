// The layer's controls for tests, tools and benchmarks.
#include "platform/sound_control.h"

#include "platform/sound/layer_state.h"
#include "platform/sound/mixer.h"

SoundDriverKind soundActiveDriver() { return soundLayer.driver ? soundLayer.driver->kind : SoundDriverKind::None; }

SoundCounters soundCounters() {
  const MixerCounters counters = mixerCounters();
  return {counters.streamUnderruns, counters.deviceUnderruns, counters.framesMixed};
}

std::uint32_t soundUnderrunCount() {
  const MixerCounters counters = mixerCounters();
  return counters.streamUnderruns + counters.deviceUnderruns;
}

// A handle without a slot gives 0. Otherwise the capacity is doubled, since a 16-bit sample takes
// two bytes.
unsigned soundStreamCapacityBytes(MIDASstreamHandle stream) {
  const int slot = soundStreamSlot(stream);
  return slot < 0 ? 0 : mixerStreamCapacity(slot) * 2;
}

void soundRememberSetupChoice(const char* choice) { setupDialogRemember(choice); }

const char* soundSetupDialogChoice() { return setupDialogChoice(); }

void soundArmFirstSoundProbe() { mixerArmFirstSoundProbe(); }

std::int64_t soundFirstSoundNanoseconds() { return mixerFirstSoundNanoseconds(); }

// MIDASclose comes first because the assignment after it drops the driver pointer held in
// soundLayer. The remembered choice is kept outside soundLayer, so it has to be emptied by its own
// call.
void soundReset() {
  MIDASclose();
  soundLayer = {};
  setupDialogRemember("");
  mixerReset(44100);
  mixerClearFirstSoundProbe();
}

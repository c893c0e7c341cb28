// The audio library's operations on the mixer, the module player and the drivers. Handles are
// tokens: a slot number in the low four bits and a serial number above it, so that a handle of a
// freed module or a closed stream never matches the slot's next occupant.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/sound.h"
#include "platform/sound_control.h"
#include "platform/sound/driver.h"
#include "platform/sound/layer_state.h"
#include "platform/sound/mixer.h"
#include "platform/sound/module_player.h"

// Turns handles into slots, turns stale ones away, and passes the work to the mixer, the module
// functions or the open driver. MIDASinit opens a driver and resets the mixer to its rate;
// MIDASstartBackgroundPlay then lets that driver pull frames by itself. One loaded module plays at
// a time, beside as many streams as MIDASopenChannels allowed. The tables and counters below have
// no lock, so these calls belong to a single thread; what the driver's thread shares lives in the
// mixer. MIDASclose unwinds it all, driver first.
SoundLayer soundLayer;

namespace {

// A token's low four bits hold the slot plus one, so a table of slots may not grow past 15.
constexpr int moduleSlots = 8;

struct ModuleSlot {
  std::uint32_t token = 0;  // 0: free
  // Owned by the slot from MIDASloadModule until MIDASfreeModule hands it to moduleFree.
  ModuleData* data = nullptr;
  // Filled once at load, so a query never touches data the mixer may be rendering.
  MIDASmoduleInfo info = {};
};

struct StreamSlotRecord {
  std::uint32_t token = 0;  // 0: closed
};

ModuleSlot modules[moduleSlots];
StreamSlotRecord streams[mixerStreamSlots];
// How many stream slots MIDASplayStreamPolling may use, 0 to mixerStreamSlots; not how many are in
// use.
int openChannels = 0;
std::uint32_t playToken = 0;  // the play handle of the module that plays; 0 when none
// Lets MIDASfreeModule see that the module it frees is the one playing; -1 equals no slot.
int playingSlot = -1;
std::uint32_t nextSerial = 1;

// Slot 0 with serial 1 gives 1 << 4 | 1 = 17. A token is never 0, because the slot part is at
// least 1, so 0 can stand for "none".
std::uint32_t makeToken(int slot) {
  const std::uint32_t token = nextSerial++ << 4 | static_cast<std::uint32_t>(slot + 1);
  // Serials stay below 28 bits so that the shift by four loses nothing; after the wrap, old
  // numbers come round again.
  if (nextSerial >= 1u << 28) nextSerial = 1;
  return token;
}

// Undoes only the slot part: 17 & 15 is 1, so slot 0. Low bits of 0, or beyond the table, give -1.
// The serial is not checked here; callers compare the whole token with the slot's.
int slotOfToken(std::uint32_t token, int slotCount) {
  const int slot = static_cast<int>(token & 15) - 1;
  return slot >= 0 && slot < slotCount ? slot : -1;
}

// The handle is a number dressed as a pointer and must never be dereferenced. Tokens have 32 bits,
// so narrowing one gives it back unchanged.
std::uint32_t tokenOf(MIDASmodule module) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(module));
}

ModuleSlot* findModule(MIDASmodule module) {
  const std::uint32_t token = tokenOf(module);
  const int slot = slotOfToken(token, moduleSlots);
  return slot >= 0 && token != 0 && modules[slot].token == token ? &modules[slot] : nullptr;
}


bool playing(MIDASmodulePlayHandle playHandle) { return playHandle != 0 && playHandle == playToken; }

// mixerStopModule returns only when no render can still be using the module, so afterwards its
// data may be restarted or freed.
void stopPlaying() {
  mixerStopModule();
  playToken = 0;
  playingSlot = -1;
}

// Copies the title whole or cut at 31 bytes, never inside a UTF-8 sequence.
void copySongName(const char* title, char* songName, std::size_t capacity) {
  // One byte is kept back for the terminator.
  std::size_t length = std::min(std::strlen(title), capacity - 1);
  // title[length] is the first byte dropped. If it continues a character, the cut moves back to
  // that character's first byte: a two-byte character at bytes 30 and 31 leaves 30 bytes, not 31.
  if (length < std::strlen(title)) {
    while (length > 0 && (static_cast<unsigned char>(title[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(songName, title, length);
  songName[length] = '\0';
}

// The first row of the kind wins; null means this build has no such driver.
const SoundDriver* driverOfKind(SoundDriverKind kind) {
  for (const SoundDriver* const* driver = soundDrivers; *driver; ++driver)
    if ((*driver)->kind == kind) return *driver;
  return nullptr;
}

// The driver the set-up asked for: offline when a test or tool asked, "No sound" when the dialog
// said so, otherwise the device.
SoundDriverKind wantedDriver() {
  if (soundLayer.offlineRequested) return SoundDriverKind::Offline;
  if (soundLayer.configured && soundLayer.choice.answer == SetupAnswer::NoSound) return SoundDriverKind::NoSound;
  return SoundDriverKind::Device;
}

// Opens the wanted driver; one that cannot run here gives way to "No sound", which always can.
void openDriver() {
  const char* name = soundLayer.choice.deviceName;
  const SoundDriver* driver = driverOfKind(wantedDriver());
  const SoundDriver* fallback = driverOfKind(SoundDriverKind::NoSound);
  int rate = 0;
  // Stands as the reason when the table has no driver of the wanted kind, since open is then never
  // called.
  const char* why = "not in this build";
  if (driver && driver->open(name, &rate, &why)) {
    soundLayer.driver = driver;
  } else {
    std::fprintf(stderr, "zunk: cannot open %s%s%s (%s); playing without sound\n",
                 driver ? driver->name : "the sound device", name[0] ? " " : "", name, why);
    // Used without a null check, so every build's table needs a NoSound row.
    fallback->open(name, &rate, &why);
    soundLayer.driver = fallback;
  }
  // The rate is known only after open, and the reset must come before start, while nothing
  // renders.
  mixerReset(rate);
}

}  // namespace

int soundStreamSlot(MIDASstreamHandle stream) {
  const int slot = slotOfToken(stream, mixerStreamSlots);
  return slot >= 0 && stream != 0 && streams[slot].token == stream ? slot : -1;
}

bool MIDASstartup() {
  if (soundLayer.driver) MIDASclose();
  // Keeps the current mixing rate; MIDASinit sets the driver's own.
  mixerReset(mixerRate());
  if (!soundLayer.offlineRequested) soundSystemStart();
  return true;
}

bool MIDASconfig() {
  if (soundLayer.offlineRequested) {
    // Offline there is nothing to choose, but a test may still cancel.
    bool asked = false;
    const SetupChoice answered = setupAnswerFromEnvironment(&asked);
    return !(asked && answered.answer == SetupAnswer::Cancel);
  }
  soundLayer.choice = setupDialogAsk();
  soundLayer.configured = true;
  return soundLayer.choice.answer != SetupAnswer::Cancel;
}

// Succeeds even when the output fell back to "No sound". A second call keeps the driver already
// open.
bool MIDASinit() {
  if (!soundLayer.driver) openDriver();
  return true;
}

std::int32_t MIDASgetOption(int option) {
  if (option == MIDAS_OPTION_MIXRATE) return mixerRate();
  if (option == MIDAS_OPTION_DEVICEFRAMES) return soundLayer.driver ? soundLayer.driver->pullFrames : 0;
  return 0;
}

bool MIDASstartBackgroundPlay(std::uint32_t) {
  if (soundLayer.background) return true;
  // A driver without a thread returns false here, background stays false, and MIDASfeedStreamData
  // then never waits.
  if (!soundLayer.driver || !soundLayer.driver->start(mixerRate())) return false;
  soundLayer.background = true;
  return true;
}

bool MIDASstopBackgroundPlay() {
  if (!soundLayer.background) return false;
  soundLayer.driver->stop();
  soundLayer.background = false;
  return true;
}

bool MIDASclose() {
  // The driver stops first, so nothing renders while modules and streams are taken down.
  MIDASstopBackgroundPlay();
  stopPlaying();
  MIDAScloseChannels();
  // A free slot passes token 0, which findModule rejects, so the loop needs no test.
  for (ModuleSlot& slot : modules) MIDASfreeModule(reinterpret_cast<MIDASmodule>(std::uintptr_t{slot.token}));
  if (soundLayer.driver) soundLayer.driver->close();
  soundSystemStop();
  soundLayer.configured = false;
  soundLayer.choice = {};
  soundLayer.driver = nullptr;
  return true;
}

bool MIDASprobeModule(const std::uint8_t* header, std::uint32_t headerSize, std::uint32_t fileSize) {
  if (!header || headerSize > fileSize) return false;
  return moduleProbe(header, headerSize, fileSize);
}

MIDASmodule MIDASloadModule(const char* fileName) {
  // A slot is sought before loading, so a full table fails with no data to release.
  ModuleSlot* slot = std::find_if(modules, modules + moduleSlots, [](const ModuleSlot& s) { return s.token == 0; });
  if (slot == modules + moduleSlots) return nullptr;
  ModuleData* data = moduleLoad(fileName);
  if (!data) return nullptr;
  slot->token = makeToken(static_cast<int>(slot - modules));
  slot->data = data;
  copySongName(moduleTitle(data), slot->info.songName, sizeof slot->info.songName);
  slot->info.songLength = moduleOrderCount(data);
  return reinterpret_cast<MIDASmodule>(std::uintptr_t{slot->token});
}

MIDASmodulePlayHandle MIDASplayModule(MIDASmodule module, bool loopSong) {
  ModuleSlot* slot = findModule(module);
  if (!slot) return 0;
  // Must precede moduleRestart: the mixer may be rendering this very module.
  stopPlaying();
  moduleRestart(slot->data, loopSong);
  mixerPlayModule(slot->data);
  playingSlot = static_cast<int>(slot - modules);
  // The slot part means nothing here, as play handles are only compared whole. The fresh serial
  // makes the handle of an earlier play stale, even for the same module.
  playToken = makeToken(0);
  return playToken;
}

bool MIDASgetModuleInfo(MIDASmodule module, MIDASmoduleInfo* info) {
  if (!info) return false;
  const ModuleSlot* slot = findModule(module);
  if (!slot) {
    // One order at position 0: a caller that divides the position by the length stays safe.
    *info = {};
    info->songLength = 1;
    return false;
  }
  *info = slot->info;
  return true;
}

std::int64_t soundModuleLengthMicroseconds(MIDASmodule module) {
  const ModuleSlot* slot = findModule(module);
  return slot ? moduleLengthMicroseconds(slot->data) : 0;
}

bool MIDASgetPlayStatus(MIDASmodulePlayHandle playHandle, MIDASplayStatus* status) {
  if (!status) return false;
  *status = {};
  if (!playing(playHandle)) return false;
  // The three numbers come from one atomic word, so they belong to the same moment: the last chunk
  // rendered, or zeros before the first.
  const ModulePosition position = mixerMusicPosition();
  status->position = static_cast<std::uint32_t>(position.order);
  status->pattern = static_cast<std::uint32_t>(position.pattern);
  status->row = static_cast<std::uint32_t>(position.row);
  return true;
}

bool MIDASsetMusicVolume(MIDASmodulePlayHandle playHandle, unsigned volume) {
  if (!playing(playHandle)) return false;
  // Limited while still unsigned: 4294967295 becomes 64, where a cast first would make it -1 and
  // the mixer would clamp that to silence.
  mixerSetMusicVolume(static_cast<int>(std::min(volume, 64u)));
  return true;
}

bool MIDASpauseModule(MIDASmodulePlayHandle playHandle) {
  if (!playing(playHandle)) return false;
  mixerPauseMusic(true);
  return true;
}

bool MIDASresumeModule(MIDASmodulePlayHandle playHandle) {
  if (!playing(playHandle)) return false;
  mixerPauseMusic(false);
  return true;
}

bool MIDASstopModule(MIDASmodulePlayHandle playHandle) {
  if (!playing(playHandle)) return false;
  stopPlaying();
  return true;
}

bool MIDASfreeModule(MIDASmodule module) {
  ModuleSlot* slot = findModule(module);
  if (!slot) return false;
  // The mixer has to let go of the data before moduleFree.
  if (playingSlot == slot - modules) stopPlaying();
  moduleFree(slot->data);
  *slot = {};
  return true;
}

bool MIDASopenChannels(int numChannels) {
  if (numChannels <= 0) return false;
  // Asking for 10 still succeeds and allows 4.
  openChannels = std::min(numChannels, mixerStreamSlots);
  return true;
}

MIDASstreamHandle MIDASplayStreamPolling(unsigned sampleType, unsigned sampleRate, unsigned bufferLength) {
  if (sampleType != MIDAS_SAMPLE_16BIT_MONO || sampleRate == 0 || sampleRate > 65535) return 0;
  int slot = 0;
  while (slot < openChannels && streams[slot].token != 0) ++slot;
  if (slot == openChannels) return 0;
  // Milliseconds to samples: 22050 Hz for 500 ms is 11025. The product needs 64 bits, as 44100 *
  // 100000 already exceeds 32.
  const std::uint64_t capacity = std::uint64_t{sampleRate} * bufferLength / 1000;
  mixerOpenStream(slot, sampleRate, static_cast<std::uint32_t>(std::min<std::uint64_t>(capacity, 1u << 30)));
  streams[slot].token = makeToken(slot);
  return streams[slot].token;
}

unsigned MIDASgetStreamBytesBuffered(MIDASstreamHandle stream) {
  const int slot = soundStreamSlot(stream);
  // Samples are 16-bit mono, two bytes each.
  return slot < 0 ? 0 : mixerStreamBuffered(slot) * 2;
}

unsigned MIDASfeedStreamData(MIDASstreamHandle stream, const std::uint8_t* data, unsigned numBytes, bool feedAll) {
  const int slot = soundStreamSlot(stream);
  if (slot < 0 || !data) return 0;
  const unsigned samples = numBytes / 2;  // a last odd byte is half a sample: it is not taken
  unsigned taken = mixerFeedStream(slot, data, samples);
  // Waiting makes sense only while a driver drains the stream by itself.
  while (feedAll && taken < samples && soundLayer.background) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Goes on from the first sample the ring had no room for.
    taken += mixerFeedStream(slot, data + taken * 2, samples - taken);
  }
  return taken * 2;
}

bool MIDASsetStreamVolume(MIDASstreamHandle stream, unsigned volume) {
  const int slot = soundStreamSlot(stream);
  if (slot < 0) return false;
  mixerSetStreamVolume(slot, static_cast<int>(std::min(volume, 64u)));
  return true;
}

bool MIDASpauseStream(MIDASstreamHandle stream) {
  const int slot = soundStreamSlot(stream);
  if (slot < 0) return false;
  mixerPauseStream(slot, true);
  return true;
}

bool MIDASresumeStream(MIDASstreamHandle stream) {
  const int slot = soundStreamSlot(stream);
  if (slot < 0) return false;
  mixerPauseStream(slot, false);
  return true;
}

bool MIDAScloseChannels() {
  // Goes through all slots, not just openChannels, since a later MIDASopenChannels may have
  // lowered the count below a slot in use.
  for (int slot = 0; slot < mixerStreamSlots; ++slot) {
    mixerCloseStream(slot);
    streams[slot].token = 0;
  }
  // No stream can open again until MIDASopenChannels is called.
  openChannels = 0;
  return true;
}

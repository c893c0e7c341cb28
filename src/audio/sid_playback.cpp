// SID playback through libsidplay1. This is the one file that includes the emulator's headers:
// they put names such as `ubyte` and a using-declaration into the global namespace.
//
// The emulator runs on a worker thread of its own (sid_worker.h): the main thread feeds the blocks
// that the worker has rendered and hands it the next render, and never waits for it in the pump.
#include "audio/sid_playback.h"

#include <sidplay/player.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/player_state.h"
#include "app/shell.h"
#include "audio/sid_tune_check.h"
#include "audio/sid_worker.h"
#include "platform/sound.h"

namespace {

constexpr int ringBlockBytes = 16384;
constexpr int ringBytes = 4 * ringBlockBytes;
// A job of the worker that has not finished after this long will not finish: the tune's code loops.
constexpr int stuckMilliseconds = 1000;

// Set once a tune has left the worker looping inside the emulator; it stays so for the run.
bool emulatorStuck = false;

// The engine is built before the entry function runs and destroyed at exit, except while the
// worker may still be inside it: destroying it then would free the emulator's memory under it.
union EngineStorage {
  emuEngine engine;
  EngineStorage() : engine() {}
  ~EngineStorage() {
    if (!emulatorStuck && sidWorkerDone(sidWorkerLastJob())) engine.~emuEngine();
  }
};
EngineStorage engineStorage;

}  // namespace

emuEngine& sidEngine = engineStorage.engine;  // the only engine of the process
emuConfig sidConfig;

namespace {

using Clock = std::chrono::steady_clock;

// The playing song's tune, built by the main thread; each job of the worker gets it with the job.
sidTune* currentTune = nullptr;
sidTuneInfo tuneInfo;  // the worker's own: filled as the tune starts
// Blocks are written by the worker's renders and read by the main thread's feeds, never both at a
// time: a block is fed only once the job that renders it has finished.
alignas(16) std::uint8_t sidRing[ringBytes];
const std::uint8_t silentBlock[ringBlockBytes] = {};
int ringOffset = 0;

bool tuneRenders = false;        // the stream gets the emulator's blocks, not silence
std::uint64_t blockJob[4] = {};  // the job that renders each block of the ring
std::uint64_t overdueJob = 0;    // a render the pump has found unfinished, and since when
Clock::time_point overdueSince;
char songLabel[packageFileNameSize + 32];  // which song plays, for messages

bool configureSidEngine(int frequency) {
  sidConfig.frequency = static_cast<uword>(frequency);
  sidConfig.bitsPerSample = SIDEMU_16BIT;
  sidConfig.sampleFormat = SIDEMU_SIGNED_PCM;
  sidConfig.channels = SIDEMU_MONO;
  sidConfig.sidChips = 1;
  sidConfig.volumeControl = SIDEMU_NONE;
  sidConfig.mos8580 = false;
  sidConfig.measuredVolume = true;
  sidConfig.emulateFilter = true;
  sidConfig.memoryMode = MPU_TRANSPARENT_ROM;
  sidConfig.clockSpeed = SIDTUNE_CLOCK_PAL;
  sidConfig.forceSongSpeed = false;
  sidConfig.digiPlayerScans = 500;
  sidConfig.autoPanning = SIDEMU_NONE;
  return sidEngine.setConfig(sidConfig);
}

// The worker's jobs: every call on the engine runs on the worker, one job after the other.
void startTuneJob(void* tune, std::int32_t frequency) {
  sidTune& t = *static_cast<sidTune*>(tune);
  configureSidEngine(frequency);
  t.getInfo(tuneInfo);
  sidEmuInitializeSong(sidEngine, t, tuneInfo.startSong);
  sidEmuFillBuffer(sidEngine, t, sidRing, ringBytes);
}

void renderBlockJob(void* tune, std::int32_t offset) {
  sidEmuFillBuffer(sidEngine, *static_cast<sidTune*>(tune), sidRing + offset, ringBlockBytes);
}

void destroyTuneJob(void* tune, std::int32_t) { delete static_cast<sidTune*>(tune); }

// The worker is lost for the rest of the run: its tune is left to it, never destroyed, and every
// SID song from now on plays silence.
void declareEmulatorStuck() {
  emulatorStuck = true;
  tuneRenders = false;
  currentTune = nullptr;
  std::fprintf(stderr, "zunk: %s: the SID tune's code never returns; the emulator is stuck in it, playing silence\n",
               songLabel);
}

// True once the render of a block that the stream needs has been found unfinished for longer than
// a working emulator could take. Only the pump asks, and it never waits for the answer.
bool renderOverdue(std::uint64_t job) {
  const Clock::time_point now = Clock::now();
  if (job != overdueJob) {
    overdueJob = job;
    overdueSince = now;
    return false;
  }
  return now - overdueSince > std::chrono::milliseconds(stuckMilliseconds);
}

// Reads the song into songBuffer, never past its end and never more than the file delivers.
std::int32_t readSong(const char* fileName, std::int32_t offset, std::int32_t length) {
  const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), player.songBuffer.size());
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) {
    std::fprintf(stderr, "zunk: %s: cannot open the package to play its SID tune\n", fileName);
    return 0;
  }
  std::size_t got = 0;
  if (wanted > 0 && std::fseek(file, offset, SEEK_SET) == 0) got = std::fread(player.songBuffer.data(), 1, wanted, file);
  std::fclose(file);
  return static_cast<std::int32_t>(got);
}

// Reads, checks and builds the tune, then has the worker start it and render the whole ring.
void startTune(const char* fileName, std::int32_t offset, std::int32_t length) {
  if (emulatorStuck) {
    std::fprintf(stderr, "zunk: %s: not played, the SID emulator is stuck in an earlier tune; playing silence\n", songLabel);
    return;
  }
  const std::int32_t got = readSong(fileName, offset, length);
  const char* why = nullptr;
  if (!checkSidTune(player.songBuffer.data(), got, &why)) {
    std::fprintf(stderr, "zunk: %s is %s; playing silence\n", songLabel, why);
    return;
  }
  // The tune copies the bytes it is built from, so songBuffer is free again once it exists.
  currentTune = new sidTune(player.songBuffer.data(), static_cast<udword>(got));
  const std::uint64_t job = sidWorkerPost(startTuneJob, currentTune, player.mixRate);
  if (!sidWorkerAwait(job, stuckMilliseconds)) {
    declareEmulatorStuck();
    return;
  }
  tuneRenders = true;
  for (std::uint64_t& j : blockJob) j = job;
}

}  // namespace

void startSidSong(const char* fileName, std::int32_t offset, std::int32_t length) {
  if (player.sidActive) return;
  MIDASopenChannels(1);
  player.streamHandle = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, static_cast<unsigned>(player.mixRate), 1600);
  ringOffset = 0;
  player.sidActive = 1;
  if (player.streamHandle == 0) {
    MIDAScloseChannels();
    MIDASstopBackgroundPlay();
    MIDASclose();
    windowExitProcess(0);
  }
  std::snprintf(songLabel, sizeof songLabel, "%s: song at %d", fileName, offset);
  startTune(fileName, offset, length);
  std::snprintf(player.titleText, titleSize, "%s", "ZUNK! Musicdisk - SID");
  setWindowTitle(player.titleText);
}

void pumpSidStream() {
  if (!player.sidActive) return;
  if (MIDASgetStreamBytesBuffered(player.streamHandle) >= ringBlockBytes) return;
  const int block = ringOffset / ringBlockBytes;
  if (tuneRenders && !sidWorkerDone(blockJob[block])) {
    // The stream waits for the block; the main loop does not.
    if (!renderOverdue(blockJob[block])) return;
    declareEmulatorStuck();
  }
  MIDASfeedStreamData(player.streamHandle, tuneRenders ? sidRing + ringOffset : silentBlock, ringBlockBytes, false);
  if (tuneRenders) blockJob[block] = sidWorkerPost(renderBlockJob, currentTune, ringOffset);
  ringOffset += ringBlockBytes;
  if (ringOffset == ringBytes) ringOffset = 0;
}

void stopSidSong() {
  if (!player.sidActive) return;
  player.sidActive = 0;
  MIDAScloseChannels();
  // The worker destroys the tune after the renders still queued for it; a stuck worker never does.
  if (currentTune) sidWorkerPost(destroyTuneJob, currentTune, 0);
  currentTune = nullptr;
  tuneRenders = false;
}

std::int32_t sidRingOffset() { return ringOffset; }
const std::uint8_t* sidRingBlock(int block) { return sidRing + block * ringBlockBytes; }
bool sidAwaitRenders() { return !emulatorStuck && sidWorkerAwait(sidWorkerLastJob(), stuckMilliseconds); }

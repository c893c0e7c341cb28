// SID playback through libsidplay1. This is the one file that includes the emulator's headers:
// they put names such as `ubyte` and a using-declaration into the global namespace.
#include "audio/sid_playback.h"

#include <sidplay/player.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/sid_tune_check.h"
#include "platform/file_system.h"
#include "platform/sound.h"
#include "platform/utf8_text.h"
#include "state/player_state.h"

emuEngine sidEngine;  // the only engine of the process: built before the entry function runs
emuConfig sidConfig;

namespace {

constexpr int ringBlockBytes = 16384;
constexpr int ringBytes = 4 * ringBlockBytes;

// libsidplay1 runs a tune's init and play routines until they return; code that loops for ever
// would hang the program's thread, window and all. The patched emulator breaks off a routine after
// this many 6510 instructions: a real C64 runs at most about 500,000 a second, so this is some 20
// seconds of its time, far beyond any real init or play call (a play call must end within its frame),
// and on the host a few tens of milliseconds. Counting instructions, rather than timing the call
// from another thread, keeps the emulator on one thread and makes the bound the same on every machine.
std::uint32_t emulatorInstructionLimit = sidDefaultInstructionLimit;

// A routine that returns can still cost more than its sound is worth: play called 61,578 times a
// second (CIA timer A at 16 cycles, the emulator's fastest), or a play call just under the bound
// above, fifty times a second. So all the tune's code together runs on a budget, which each block
// of sound rendered refills by sidInstructionsPerSecond for its length; what is left of it carries
// over up to one second's worth, for a tune whose calls differ in length. Starting a song (init,
// the emulator's 500 calls of play looking for samples, init again) has one bound's worth. A tune
// that needs more is stopped, so the main loop never spends more on a block than about 1.2 million
// instructions (a few milliseconds) and never more than 10 million on a start.
std::uint64_t instructionsRun = 0;  // by the playing tune's code, since its start
const char* stoppedBecause = nullptr;  // why the emulator broke the tune off, or null

sidTune* currentTune = nullptr;
sidTuneInfo tuneInfo;
alignas(16) std::uint8_t sidRing[ringBytes];
int ringOffset = 0;
bool tunePlayable = false;  // a tune that failed the check plays silence and is never rendered
// Paused, the stream keeps what it was fed and the emulator is not called: it resumes where it was.
bool paused = false;
constexpr const char* neverReturns = "stuck in 6510 code that never returns";
// The song that plays, for what is said about it later.
char playingFile[packageFileNameSize];
std::int32_t playingOffset = 0;
// The tune's own words about itself; a SID header holds 32 bytes for each.
char tuneName[32];
char tuneAuthor[32];

// At most 31 bytes of the emulator's text, which need not be terminated within them.
void keepText(char* to, std::size_t size, const char* from) { std::snprintf(to, size, "%.31s", from ? from : ""); }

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

// Reads the song into songBuffer, never past its end and never more than the file delivers.
// Returns the bytes read, or -1 (the reason in *why) when the package cannot be opened.
std::int32_t readSong(const char* fileName, std::int32_t offset, std::int32_t length, const char** why) {
  const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), player.songBuffer.size());
  InputFile file;
  if (!inputFileOpen(fileName, file, why)) return -1;
  std::int64_t got = 0;
  if (wanted > 0) got = std::max<std::int64_t>(0, inputFileRead(file, offset, player.songBuffer.data(), static_cast<std::int64_t>(wanted)));
  inputFileClose(file);
  return static_cast<std::int32_t>(got);
}

// The size the song's chunk declares, in the four bytes before its body (little-endian): the
// catalog keeps only what the file holds of it. 0 when it cannot be read.
std::int64_t declaredSize(const char* fileName, std::int32_t offset) {
  InputFile file;
  const char* why = nullptr;
  std::uint8_t b[4] = {};
  if (offset < 4 || !inputFileOpen(fileName, file, &why)) return 0;
  const bool read = inputFileRead(file, offset - 4, b, 4) == 4;
  inputFileClose(file);
  if (!read) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

// Why the song cannot be played, or null when it can: no larger than a PSID file, read whole, and
// a tune the emulator may load.
const char* refusal(const char* fileName, std::int32_t offset, std::int32_t got, std::int32_t length, const char* openProblem) {
  static char reason[128];
  if (got < 0) {
    std::snprintf(reason, sizeof reason, "the package cannot be opened (%s)", openProblem ? openProblem : "unknown");
    return reason;
  }
  if (length > sidTuneMaxLength) {
    std::snprintf(reason, sizeof reason, "%lld bytes, more than a PSID file can hold (%d)",
                  static_cast<long long>(std::max<std::int64_t>(length, declaredSize(fileName, offset))), sidTuneMaxLength);
    return reason;
  }
  if (got < length) return "cut short by the end of its package";
  const char* why = nullptr;
  return checkSidTune(player.songBuffer.data(), got, &why) ? nullptr : why;
}

// The tune falls silent for good: the ring plays out as zeros and the emulator is not called again.
void silence(const char* why) {
  tunePlayable = false;
  std::fprintf(stderr, "%s: %s: SID song at %d: %s; playing silence\n", messageName,
               utf8TextPrintable(playingFile).c_str(), playingOffset, why);
  std::memset(sidRing, 0, ringBytes);
}

// Why the emulator broke the tune off in the routines just run (kept for sidEmulationStopped), or
// null. The budget cannot tell a routine that never returns from one that runs too long.
const char* brokenOff(bool starting) {
  static char overBudget[160];
  if (sidEmuInstructionLimitReached()) {
    stoppedBecause = neverReturns;
  } else if (sidEmuInstructionBudgetSpent()) {
    if (starting)
      std::snprintf(overBudget, sizeof overBudget, "its 6510 code never returns or takes more than %u instructions to start",
                    static_cast<unsigned>(sidStartInstructions));
    else
      std::snprintf(overBudget, sizeof overBudget,
                    "its 6510 code never returns or needs more time than real time allows (over %u instructions a "
                    "second of sound)",
                    static_cast<unsigned>(sidInstructionsPerSecond));
    stoppedBecause = overBudget;
  }
  return stoppedBecause;
}

// Init and the emulator's scan of play, on the start's budget; the reason when it was broken off.
const char* initializeSong(sidTune& tune, uword song) {
  sidEmuSetInstructionLimit(emulatorInstructionLimit);
  sidEmuSetInstructionBudget(sidStartInstructions);
  sidEmuInitializeSong(sidEngine, tune, song);
  instructionsRun = sidStartInstructions - sidEmuInstructionBudget();
  return brokenOff(true);
}

// One block (or less) rendered on the budget its length earns; the reason when it was broken off.
const char* renderBlock(sidTune& tune, std::uint8_t* to, int bytes, int frequency) {
  const std::uint64_t samples = static_cast<std::uint64_t>(bytes) / 2;
  const std::uint64_t earned = sidInstructionsPerSecond * samples / static_cast<std::uint64_t>(frequency > 0 ? frequency : 44100);
  const std::uint64_t granted = std::min<std::uint64_t>(sidEmuInstructionBudget(), sidInstructionsPerSecond) + earned;
  sidEmuSetInstructionBudget(static_cast<udword>(granted));
  sidEmuFillBuffer(sidEngine, tune, to, static_cast<udword>(bytes));
  instructionsRun += granted - sidEmuInstructionBudget();
  return brokenOff(false);
}

}  // namespace

void startSidSong(const char* fileName, std::int32_t offset, std::int32_t length) {
  if (player.sidActive) return;
  MIDASopenChannels(1);
  player.streamHandle = MIDASplayStreamPolling(MIDAS_SAMPLE_16BIT_MONO, static_cast<unsigned>(player.mixRate), 1600);
  ringOffset = 0;
  paused = false;
  player.sidActive = 1;
  if (player.streamHandle == 0) {
    MIDAScloseChannels();
    MIDASstopBackgroundPlay();
    MIDASclose();
    windowExitProcess(0);
  }

  std::snprintf(playingFile, sizeof playingFile, "%s", fileName);
  tuneName[0] = tuneAuthor[0] = '\0';
  playingOffset = offset;
  instructionsRun = 0;
  stoppedBecause = nullptr;
  const char* openProblem = nullptr;
  const std::int32_t got = readSong(fileName, offset, length, &openProblem);
  configureSidEngine(player.mixRate);
  if (const char* why = refusal(fileName, offset, got, length, openProblem)) {
    silence(why);
  } else {
    tunePlayable = true;
    currentTune = new sidTune(player.songBuffer.data(), static_cast<udword>(got));
    currentTune->getInfo(tuneInfo);
    // The strings are there only for a tune the emulator took, and only as many as it counts (a
    // tune it refused leaves the pointers unset).
    if (currentTune->getStatus()) {
      if (tuneInfo.numberOfInfoStrings >= 1) keepText(tuneName, sizeof tuneName, tuneInfo.nameString);
      if (tuneInfo.numberOfInfoStrings >= 2) keepText(tuneAuthor, sizeof tuneAuthor, tuneInfo.authorString);
    }
    const char* stop = initializeSong(*currentTune, tuneInfo.startSong);
    for (int block = 0; !stop && block < ringBytes / ringBlockBytes; ++block)
      stop = renderBlock(*currentTune, sidRing + block * ringBlockBytes, ringBlockBytes, player.mixRate);
    if (stop) silence(stop);
  }
}

namespace {

// The stream is topped up while it holds less than a block beyond what the driver takes at once:
// the driver drains it a whole take at a time (4096 frames for the SDL device), so a block is
// still queued after the take that brought it below, while the pump renders the next.
unsigned refillBelowBytes() {
  return static_cast<unsigned>(ringBlockBytes + 2 * std::max(MIDASgetOption(MIDAS_OPTION_DEVICEFRAMES), 0));
}

}  // namespace

void pumpSidStream() {
  if (!player.sidActive || paused) return;
  if (MIDASgetStreamBytesBuffered(player.streamHandle) >= refillBelowBytes()) return;
  MIDASfeedStreamData(player.streamHandle, sidRing + ringOffset, ringBlockBytes, false);
  if (tunePlayable) {
    if (const char* stop = renderBlock(*currentTune, sidRing + ringOffset, ringBlockBytes, player.mixRate)) silence(stop);
  }
  ringOffset += ringBlockBytes;
  if (ringOffset == ringBytes) ringOffset = 0;
}

std::uint32_t sidPumpWaitMilliseconds() {
  if (!player.sidActive || paused || player.mixRate <= 0) return sidPumpNoDeadline;
  const unsigned buffered = MIDASgetStreamBytesBuffered(player.streamHandle);
  const unsigned refillBelow = refillBelowBytes();
  if (buffered < refillBelow) return 0;
  // 16-bit mono: two bytes a sample. The first millisecond in which the stream, drained evenly,
  // would fall below the mark; the driver drains it a take at a time, so the take that does so comes
  // up to a take's length later: waking then, the loop finds the pump due instead of waking each
  // millisecond until the take comes.
  const double bytesPerMillisecond = 2.0 * player.mixRate / 1000.0;
  const double take = (refillBelow - ringBlockBytes) / bytesPerMillisecond;
  return static_cast<std::uint32_t>((buffered - refillBelow) / bytesPerMillisecond + take) + 1;
}

void pauseSidSong(bool pause) {
  if (!player.sidActive) return;
  paused = pause;
  if (pause) MIDASpauseStream(player.streamHandle);
  else MIDASresumeStream(player.streamHandle);
}

void stopSidSong() {
  if (!player.sidActive) return;
  player.sidActive = 0;
  paused = false;
  MIDAScloseChannels();
  delete currentTune;
  currentTune = nullptr;
  tunePlayable = false;
  stoppedBecause = nullptr;
  tuneName[0] = tuneAuthor[0] = '\0';
}

const char* sidTuneName() { return tuneName; }
const char* sidTuneAuthor() { return tuneAuthor; }

std::int32_t sidRingOffset() { return ringOffset; }
void sidSetEmulatorInstructionLimit(std::uint32_t instructions) { emulatorInstructionLimit = instructions; }
std::uint64_t sidInstructionsRun() { return instructionsRun; }

SidTrial trySidTune(const std::uint8_t* bytes, std::int32_t length, int frequency, int seconds) {
  SidTrial trial;
  const char* why = nullptr;
  if (player.sidActive || !checkSidTune(bytes, length, &why)) {
    trial.stopped = player.sidActive ? "a SID tune plays" : why;
    return trial;
  }
  configureSidEngine(frequency);
  sidTune tune(bytes, static_cast<udword>(length));
  sidTuneInfo info;
  tune.getInfo(info);
  if (!tune.getStatus()) {
    trial.stopped = "the SID emulator cannot load it";
    return trial;
  }
  // Blocks as long as the player's at 44100 Hz, so that each earns what the player's does.
  static std::uint8_t block[ringBlockBytes];
  const int blockBytes = std::clamp(ringBlockBytes * frequency / 44100 / 2 * 2, 2, ringBlockBytes);
  trial.stopped = initializeSong(tune, info.startSong);
  const long long blocks = static_cast<long long>(seconds) * frequency * 2 / blockBytes;
  for (long long b = 0; !trial.stopped && b < blocks; ++b) {
    trial.stopped = renderBlock(tune, block, blockBytes, frequency);
    if (!trial.stopped) trial.seconds += static_cast<double>(blockBytes) / 2 / frequency;
  }
  trial.instructions = instructionsRun;
  instructionsRun = 0;
  stoppedBecause = nullptr;
  return trial;
}
const char* sidEmulationStopped() { return player.sidActive ? stoppedBecause : nullptr; }
const std::uint8_t* sidRingBlock(int block) { return sidRing + block * ringBlockBytes; }

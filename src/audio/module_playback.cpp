#include "audio/module_playback.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "audio/sid_playback.h"
#include "platform/file_system.h"
#include "platform/module_file.h"
#include "platform/sound.h"
#include "platform/utf8_text.h"
#include "state/player_state.h"

namespace {

void sayNotAModule(const char* fileName, std::int32_t offset) {
  std::fprintf(stderr, "%s: %s: module at %d: not a module that can be played; nothing plays\n", messageName,
               utf8TextPrintable(fileName).c_str(), offset);
}

// Copies `length` bytes at `offset` of the package into the module copy (module_file.h) through
// copyBuffer, writing only what was read. Returns false, having said why in one line, when no whole
// module reached the copy: the package cannot be opened or ends early (it changed since it was
// read), the song's first bytes are no module's (64 MiB of zeros in a sparse package is not
// copied), or no copy can be made or written (a full disk). A module cut short is not played.
bool copyModule(const char* fileName, std::int32_t offset, std::int32_t length) {
  InputFile package;
  const char* why = nullptr;
  if (!inputFileOpen(fileName, package, &why)) {
    std::fprintf(stderr, "%s: %s: module at %d: the package cannot be opened (%s); nothing plays\n", messageName,
                 utf8TextPrintable(fileName).c_str(), offset, why);
    return false;
  }
  // The first block is read before anything is written: the sound layer looks at its header.
  static_assert(copyBufferSize >= MIDASmoduleHeaderBytes, "the first block holds a module's header");
  const std::size_t firstWanted = static_cast<std::size_t>(length < copyBufferSize ? length : copyBufferSize);
  const std::int64_t firstRead = inputFileRead(package, offset, player.copyBuffer, static_cast<std::int64_t>(firstWanted));
  const std::size_t firstGot = firstRead > 0 ? static_cast<std::size_t>(firstRead) : 0;
  const std::uint32_t header = static_cast<std::uint32_t>(firstGot < MIDASmoduleHeaderBytes ? firstGot : MIDASmoduleHeaderBytes);
  if (firstGot == firstWanted && !MIDASprobeModule(player.copyBuffer, header, static_cast<std::uint32_t>(length))) {
    sayNotAModule(fileName, offset);
    inputFileClose(package);
    return false;
  }
  if (const int error = moduleFileBegin()) {
    std::fprintf(stderr, "%s: temp.mod: cannot be made, nor a private copy (%s); module at %d of %s does not play\n",
                 messageName, std::strerror(error), offset, utf8TextPrintable(fileName).c_str());
    inputFileClose(package);
    return false;
  }
  // Its name as it begins: a copy that fails is gone, its name with it.
  char copyName[512];
  std::snprintf(copyName, sizeof copyName, "%s", moduleFileName());
  bool whole = true;
  int writeError = 0;
  const std::int32_t blocks = length / copyBufferSize;
  for (std::int32_t i = 0; whole && writeError == 0 && i <= blocks; ++i) {
    const std::size_t wanted = i < blocks ? copyBufferSize : static_cast<std::size_t>(length - blocks * copyBufferSize);
    // The first block is in copyBuffer already.
    const std::int64_t read = i == 0 ? firstRead
                                     : inputFileRead(package, std::int64_t{offset} + std::int64_t{i} * copyBufferSize,
                                                     player.copyBuffer, static_cast<std::int64_t>(wanted));
    const std::size_t got = read > 0 ? static_cast<std::size_t>(read) : 0;
    writeError = moduleFileWrite(player.copyBuffer, got);
    whole = got == wanted;
  }
  inputFileClose(package);
  if (writeError == 0) writeError = moduleFileFinish();
  if (writeError != 0) {
    std::fprintf(stderr, "%s: %s: cannot be written (%s); module at %d of %s does not play\n", messageName, copyName,
                 std::strerror(writeError), offset, utf8TextPrintable(fileName).c_str());
    return false;
  }
  if (!whole) {
    std::fprintf(stderr, "%s: %s: module at %d: cut short by the end of its package; nothing plays\n", messageName,
                 utf8TextPrintable(fileName).c_str(), offset);
    return false;
  }
  return true;
}

}  // namespace

bool startModuleSong(const char* fileName, std::int32_t offset, std::int32_t length) {
  if (player.moduleActive) return true;
  const bool tooLarge = length > moduleMaxLength;
  if (tooLarge)
    std::fprintf(stderr, "%s: %s: module at %d: %d bytes, more than the %d MiB a module may have; nothing plays\n",
                 messageName, utf8TextPrintable(fileName).c_str(), offset, length, moduleMaxLength >> 20);
  if (tooLarge || !copyModule(fileName, offset, length)) {
    // Nothing can play: no module reaches the later calls.
    moduleFileSongStopped();
    return false;
  }
  player.moduleHandle = MIDASloadModule(moduleFileName());
  if (!player.moduleHandle)
    sayNotAModule(fileName, offset);
  player.modulePlayHandle = MIDASplayModule(player.moduleHandle, true);
  player.moduleInfo = MIDASmoduleInfo{};
  MIDASgetModuleInfo(player.moduleHandle, &player.moduleInfo);
  player.moduleActive = 1;
  player.moduleInfo.songName[sizeof player.moduleInfo.songName - 1] = '\0';
  return true;
}

// The order matters: playing stops before the module it plays is freed, and the copy is released
// last.
void stopModuleSong() {
  if (!player.moduleActive) return;
  player.moduleActive = 0;
  MIDASstopModule(player.modulePlayHandle);
  MIDASfreeModule(player.moduleHandle);
  moduleFileSongStopped();
}

void pausePlayback(bool pause) {
  if (!player.moduleActive && !player.sidActive) return;
  player.paused = pause ? 1 : 0;
  if (player.moduleActive) {
    if (pause) MIDASpauseModule(player.modulePlayHandle);
    else MIDASresumeModule(player.modulePlayHandle);
  }
  pauseSidSong(pause);
}

void stopPlayback() {
  stopSidSong();
  stopModuleSong();
  player.paused = 0;
}

#include "audio/module_playback.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "audio/sid_playback.h"
#include "data/package_pictures.h"
#include "platform/file_system.h"
#include "platform/module_file.h"
#include "platform/sound.h"
#include "platform/utf8_text.h"
#include "state/player_state.h"
#include "state/title.h"

namespace {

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
    std::fprintf(stderr, "%s: %s: module at %d: not a module that can be played; nothing plays\n", messageName, fileName,
                 offset);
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

void startModuleSong(const char* fileName, std::int32_t offset, std::int32_t length) {
  if (player.moduleActive) return;
  const bool tooLarge = length > moduleMaxLength;
  if (tooLarge)
    std::fprintf(stderr, "%s: %s: module at %d: %d bytes, more than the %d MiB a module may have; nothing plays\n",
                 messageName, utf8TextPrintable(fileName).c_str(), offset, length, moduleMaxLength >> 20);
  if (tooLarge || !copyModule(fileName, offset, length)) {
    // Nothing can play: no module reaches the later calls, and the title says nothing plays.
    moduleFileSongStopped();
    std::snprintf(player.titleText, titleSize, "%s", "ZUNK! Musicdisk - ");
    setWindowTitle(player.titleText);
    return;
  }
  player.moduleHandle = MIDASloadModule(moduleFileName());
  if (!player.moduleHandle)
    std::fprintf(stderr, "%s: %s: module at %d: not a module that can be played; nothing plays\n", messageName,
                 utf8TextPrintable(fileName).c_str(), offset);
  player.modulePlayHandle = MIDASplayModule(player.moduleHandle, true);
  player.moduleInfo = MIDASmoduleInfo{};
  MIDASgetModuleInfo(player.moduleHandle, &player.moduleInfo);
  player.moduleActive = 1;
  player.moduleInfo.songName[sizeof player.moduleInfo.songName - 1] = '\0';
  formatTitle(player.titleText, "ZUNK! Musicdisk - %s", player.moduleInfo.songName);
  setWindowTitle(player.titleText);
}

void stopModuleSong() {
  if (!player.moduleActive) return;
  player.moduleActive = 0;
  MIDASstopModule(player.modulePlayHandle);
  MIDASfreeModule(player.moduleHandle);
  moduleFileSongStopped();
}

void stopPlayback() {
  stopSidSong();
  stopModuleSong();
}

void playSong(std::int32_t index) {
  stopPlayback();
  Package* package = player.currentPackage;
  if (package && index >= 0 && index < package->songCount) {
    player.currentSong = index;
    const auto i = static_cast<std::size_t>(index);
    if (package->songKind[i] == SIDP)
      startSidSong(package->fileName, package->songOffset[i], package->songSize[i]);
    else
      startModuleSong(package->fileName, package->songOffset[i], package->songSize[i]);
  }
  player.volume = volumeFromKnob();
  applyVolume(player.volume);
}

void openPackage(std::int32_t index) {
  if (index < 0 || index >= player.catalog.packageCount) return;
  stopPlayback();
  player.currentPackage = &player.catalog.packages[static_cast<std::size_t>(index)];
  holdPackagePicture(*player.currentPackage);  // the label is read as the package goes on the turntable
  Sprite& picture = player.currentPackage->picture;
  picture.x = player.turntableX;
  picture.y = player.turntableY;
  picture.radius = player.turntableRadius;
  picture.pivotX = 0.0f;
  picture.pivotY = 0.0f;
  playSong(0);
}

std::int32_t volumeFromKnob() {
  return static_cast<std::int32_t>((286.0 - static_cast<double>(player.knobSprite.y)) * 0.7111111111111111);
}

void applyVolume(std::int32_t volume) {
  if (player.moduleActive)
    MIDASsetMusicVolume(player.modulePlayHandle, static_cast<unsigned>(volume));
  else
    MIDASsetStreamVolume(player.streamHandle, static_cast<unsigned>(volume));
}

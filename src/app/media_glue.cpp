#include "app/media_glue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/keys.h"
#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "platform/sound_control.h"
#include "platform/utf8_text.h"
#include "platform/window.h"
#include "state/player_state.h"

namespace {

// What the desktop was last told, in the few numbers whose change means something to tell.
struct Told {
  const Package* package = nullptr;
  std::int32_t song = -1;
  std::int32_t volume = -1;
  std::uint32_t playSerial = 0;
  bool playing = false;
};

bool started = false;
Told told;
// The song last described: a stopped song keeps the name it had while it played.
char title[128];
char artist[128];
std::int64_t length = 0;

bool playing() { return player.moduleActive != 0 || player.sidActive != 0; }

// The sound layer's handle of what plays: a new one for every start, the same song's too.
std::uint32_t playSerial() {
  if (player.moduleActive) return player.modulePlayHandle;
  if (player.sidActive) return player.streamHandle;
  return 0;
}

void setVolume(double volume) {
  const std::int32_t wanted = static_cast<std::int32_t>(std::lround(volume * 64.0));
  player.knobSprite.y = knobPlaceForVolume(wanted < 0 ? 0 : (wanted > 64 ? 64 : wanted));
  player.volume = volumeFromKnob();
  applyVolume(player.volume);
}

void describe(MediaNowPlaying* now) {
  const Package* package = player.currentPackage;
  now->volume = player.volume / 64.0;
  now->playing = playing();
  now->playSerial = playSerial();
  if (!package) return;
  now->package = static_cast<std::int32_t>(package - player.catalog.packages.data());
  now->song = player.currentSong;
  now->album = package->fileName;
  now->canGoNext = player.currentSong + 1 < package->songCount;
  now->canGoPrevious = player.currentSong > 0;
  now->title = title;
  now->artist = artist;
  const bool sameSong = package == told.package && player.currentSong == told.song;
  if (!now->playing && sameSong) {
    now->lengthMicroseconds = length;
    return;
  }
  title[0] = artist[0] = '\0';
  length = 0;
  const auto song = static_cast<std::size_t>(player.currentSong);
  const bool sid = song < package->songKind.size() && package->songKind[song] == SIDP;
  if (sid) {
    latin1ToUtf8(sidTuneName(), title, sizeof title);
    latin1ToUtf8(sidTuneAuthor(), artist, sizeof artist);
  } else if (player.moduleActive) {
    std::snprintf(title, sizeof title, "%s", player.moduleInfo.songName);
    length = soundModuleLengthMicroseconds(player.moduleHandle);
  }
  // A song without a name of its own (or one that could not start) is named by its place.
  if (title[0] == '\0') std::snprintf(title, sizeof title, "Song %d", static_cast<int>(player.currentSong + 1));
  now->lengthMicroseconds = length;
}

void commandFromBus(MediaCommand command, double volume) { runMediaCommand(command, volume); }

// The bus's socket as the window layer watches it, so a request wakes a waiting loop; -1 for none.
int watchedDescriptor = -1;

void watchBus() {
  const int descriptor = started ? mediaControlsWaitDescriptor(nullptr) : -1;
  if (descriptor == watchedDescriptor) return;
  windowWakeWhenReadable(descriptor);
  watchedDescriptor = descriptor;
}

}  // namespace

void latin1ToUtf8(const char* text, char* out, int size) {
  utf8TextFromLatin1(text ? text : "", out, size > 0 ? static_cast<std::size_t>(size) : 0);
}

void runMediaCommand(MediaCommand command, double volume) {
  if (command == MediaCommand::Quit) {
    windowPostQuitMessage(0);
    return;
  }
  if (player.pointerMode != Idle) return;
  const bool open = player.currentPackage != nullptr;
  switch (command) {
    case MediaCommand::Next: pressKey(VK_RIGHT, 0); break;
    case MediaCommand::Previous: pressKey(VK_LEFT, 0); break;
    case MediaCommand::Play:
      if (open && !playing()) playSong(player.currentSong);
      break;
    case MediaCommand::Stop: stopPlayback(); break;
    case MediaCommand::PlayPause:
      if (playing()) stopPlayback();
      else if (open) playSong(player.currentSong);
      break;
    case MediaCommand::SetVolume: setVolume(volume); break;
    case MediaCommand::Pause:
    case MediaCommand::Quit: break;
  }
  // Told at once, so that the bus's own answer to a Volume it set already carries the knob's value.
  mediaGluePass();
}

void mediaGlueStart() {
  told = Told{};
  started = mediaControlsOpen(commandFromBus);
  mediaGluePass();
}

void mediaGluePass() {
  if (!started) return;
  static bool dispatching = false;
  if (!dispatching) {
    dispatching = true;
    mediaControlsDispatch();
    dispatching = false;
  }
  watchBus();  // the bus may have gone away in the dispatch
  const Told now{player.currentPackage, player.currentSong, player.volume, playSerial(), playing()};
  if (now.package == told.package && now.song == told.song && now.volume == told.volume &&
      now.playSerial == told.playSerial && now.playing == told.playing)
    return;
  MediaNowPlaying nowPlaying;
  describe(&nowPlaying);  // before `told` moves on: it tells whether the song is the same
  told = now;
  mediaControlsUpdate(nowPlaying);
}

void mediaGlueStop() {
  started = false;
  watchBus();
  mediaControlsClose();
}

#include "app/media_glue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/player_commands.h"
#include "audio/sid_playback.h"
#include "platform/media_controls.h"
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
  bool paused = false;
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

void describe(MediaNowPlaying* now) {
  const Package* package = player.currentPackage;
  now->volume = player.volume / 64.0;
  now->playing = playing() && player.paused == 0;
  now->paused = playing() && player.paused != 0;
  now->playSerial = playSerial();
  // A package without songs on the turntable: no track, nothing to play.
  if (!package || package->songCount == 0) return;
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
    // A SID header's texts are ISO 8859-1.
    const char* name = sidTuneName();
    const char* author = sidTuneAuthor();
    utf8TextFromLatin1(name ? name : "", title, sizeof title);
    utf8TextFromLatin1(author ? author : "", artist, sizeof artist);
  } else if (player.moduleActive) {
    std::snprintf(title, sizeof title, "%s", player.moduleInfo.songName);
    length = soundModuleLengthMicroseconds(player.moduleHandle);
  }
  // A song without a name of its own (or one that could not start) is named by its place.
  if (title[0] == '\0') std::snprintf(title, sizeof title, "Song %d", static_cast<int>(player.currentSong + 1));
  now->lengthMicroseconds = length;
}

// Next and Previous from one dispatch are walked through first and played once, after it: a
// burst of them (a script, a held key repeating on the desktop) costs one song start, not one
// each, and the bus is answered meanwhile. The walk stops at the package's ends as stepSong does,
// and a step back to the song that plays starts it again as stepSong would; any other command
// first plays the song the steps so far lead to, so the order of commands is kept.
std::int32_t steppedTo = -1;  // the song the steps lead to; -1: no step pending

void step(std::int32_t by) {
  if (!player.currentPackage) return;
  const std::int32_t song = (steppedTo >= 0 ? steppedTo : player.currentSong) + by;
  if (song >= 0 && song < player.currentPackage->songCount) steppedTo = song;
}

void playStepped() {
  if (steppedTo < 0) return;
  const std::int32_t song = steppedTo;
  steppedTo = -1;
  playSong(song);
}

// One command from the bus. While a pointer drag is in progress only Quit does anything: the drag
// owns the controls.
void commandFromBus(MediaCommand command, double volume) {
  if (command != MediaCommand::Quit && player.pointerMode != Idle) return;
  if (command != MediaCommand::Next && command != MediaCommand::Previous) playStepped();
  switch (command) {
    case MediaCommand::Next: step(+1); break;
    case MediaCommand::Previous: step(-1); break;
    case MediaCommand::Play: playAgain(); break;
    case MediaCommand::Stop: stopSong(); break;
    case MediaCommand::PlayPause: playPause(); break;
    case MediaCommand::SetVolume: setVolume(static_cast<std::int32_t>(std::lround(volume * 64.0))); break;
    case MediaCommand::Quit: quitPlayer(); break;
    case MediaCommand::Pause: pauseSong(); break;
  }
}

// What the commands changed, told to the desktop at once: the bus's own answer to a Volume it set
// then already carries the knob's value.
void tell() {
  const Told now{player.currentPackage, player.currentSong, player.volume, playSerial(), playing(), player.paused != 0};
  if (now.package == told.package && now.song == told.song && now.volume == told.volume &&
      now.playSerial == told.playSerial && now.playing == told.playing && now.paused == told.paused)
    return;
  MediaNowPlaying nowPlaying;
  describe(&nowPlaying);  // before `told` moves on: it tells whether the song is the same
  told = now;
  mediaControlsUpdate(nowPlaying);
}

// The bus's socket as the window layer watches it, so a request wakes a waiting loop; -1 for none.
int watchedDescriptor = -1;

void watchBus() {
  const int descriptor = started ? mediaControlsWaitDescriptor(nullptr) : -1;
  if (descriptor == watchedDescriptor) return;
  windowWakeWhenReadable(descriptor);
  watchedDescriptor = descriptor;
}

}  // namespace

void mediaGlueStart() {
  told = Told{};
  started = mediaControlsOpen(commandFromBus);
  if (!started) return;
  commandsTellDesktop(tell);
  tell();
}

void mediaGluePass() {
  if (!started) return;
  mediaControlsDispatch();
  playStepped();
  watchBus();  // the bus may have gone away in the dispatch
}

void mediaGlueStop() {
  if (started) commandsTellDesktop(nullptr);
  started = false;
  watchBus();
  mediaControlsClose();
}

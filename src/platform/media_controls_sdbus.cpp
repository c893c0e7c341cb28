// The media controls on sd-bus (libsystemd): the MPRIS root and player interfaces on the session bus.
// sd-bus is the maintained client of systemd's own tools; its object vtables serve properties and
// signals without a main loop of its own, which suits a player that owns its loop.
#include "platform/media_controls.h"
#include "platform/session_bus_probe.h"

#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/utf8_text.h"

namespace {

constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
constexpr const char* rootInterface = "org.mpris.MediaPlayer2";
constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* busName = "org.mpris.MediaPlayer2.zunk";
constexpr std::size_t textSize = 256;
constexpr std::uint32_t doNotQueue = 4;  // DBUS_NAME_FLAG_DO_NOT_QUEUE

struct Shown {
  char title[textSize] = "";
  char artist[textSize] = "";
  char album[textSize] = "";
  std::int32_t package = -1;
  std::int32_t song = 0;
  std::int64_t lengthMicroseconds = 0;
  bool playing = false;
  bool paused = false;
  bool canGoNext = false, canGoPrevious = false;
  double volume = 0.0;
  std::int64_t startedMicroseconds = 0;  // when the song that plays would have started, played without a pause
  std::int64_t pausedPosition = 0;       // where a paused song holds
  std::uint32_t playSerial = 0;
};

sd_bus* bus = nullptr;
sd_bus_slot* rootSlot = nullptr;
sd_bus_slot* playerSlot = nullptr;
MediaCommandHandler commandHandler = nullptr;
Shown shown;

// The bus carries UTF-8 only, and sd-bus refuses a message with a string that is not: one such
// string would make the whole Metadata unreadable. Outside text (a package's file name, a module's
// title) is shown cleaned: valid UTF-8 without control characters, cut between characters.
void copyText(char* to, const char* from) { utf8TextClean(from ? from : "", to, textSize); }

void command(MediaCommand which, double value = 0.0) {
  if (commandHandler) commandHandler(which, value);
}

// Methods: each answers at once with an empty reply.
int onQuit(sd_bus_message* m, void*, sd_bus_error*) { command(MediaCommand::Quit); return sd_bus_reply_method_return(m, ""); }
int onNext(sd_bus_message* m, void*, sd_bus_error*) { command(MediaCommand::Next); return sd_bus_reply_method_return(m, ""); }
int onPrevious(sd_bus_message* m, void*, sd_bus_error*) { command(MediaCommand::Previous); return sd_bus_reply_method_return(m, ""); }
int onPlay(sd_bus_message* m, void*, sd_bus_error*) { command(MediaCommand::Play); return sd_bus_reply_method_return(m, ""); }
int onPause(sd_bus_message* m, void*, sd_bus_error*) { command(MediaCommand::Pause); return sd_bus_reply_method_return(m, ""); }
int onPlayPause(sd_bus_message* m, void*, sd_bus_error*) { command(MediaCommand::PlayPause); return sd_bus_reply_method_return(m, ""); }
int onStop(sd_bus_message* m, void*, sd_bus_error*) { command(MediaCommand::Stop); return sd_bus_reply_method_return(m, ""); }
// The player cannot seek or open addresses: the calls are accepted and do nothing, as the
// interface asks of a player that says CanSeek false.
int onIgnored(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, ""); }

int getTrue(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "b", 1);
}
int getFalse(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "b", 0);
}
int getIdentity(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", "ZUNK!");
}
int getDesktopEntry(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", "zunk");
}
int getUriSchemes(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "as", 0);
}
int getMimeTypes(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "as", 1, "application/x-zunk-package");
}
int getStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", shown.paused ? "Paused" : shown.playing ? "Playing" : "Stopped");
}
int getRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "d", 1.0);
}
int getVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "d", shown.volume);
}
std::int64_t monotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A song plays from its start and cannot seek, so its position is the time it has played; a
// module loops, so past its length it starts again from 0.
std::int64_t playedMicroseconds() {
  if (shown.paused) return shown.pausedPosition;
  std::int64_t position = shown.playing ? monotonicMicroseconds() - shown.startedMicroseconds : 0;
  return position < 0 ? 0 : position;
}

int getPosition(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  std::int64_t position = playedMicroseconds();
  if (shown.lengthMicroseconds > 0) position %= shown.lengthMicroseconds;
  return sd_bus_message_append(reply, "x", position);
}
int getCanGoNext(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "b", shown.canGoNext ? 1 : 0);
}
int getCanGoPrevious(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "b", shown.canGoPrevious ? 1 : 0);
}
int getCanPlay(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "b", shown.package >= 0 ? 1 : 0);
}

int setVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void*, sd_bus_error*) {
  double volume = 0.0;
  const int r = sd_bus_message_read(value, "d", &volume);
  if (r < 0) return r;
  if (!(volume >= 0.0)) volume = 0.0;  // NaN too
  if (volume > 1.0) volume = 1.0;
  command(MediaCommand::SetVolume, volume);
  return 0;
}

int appendEntry(sd_bus_message* reply, const char* key, const char* type, const void* value) {
  int r = sd_bus_message_open_container(reply, 'e', "sv");
  if (r >= 0) r = sd_bus_message_append(reply, "s", key);
  if (r >= 0) r = sd_bus_message_open_container(reply, 'v', type);
  if (r >= 0) {
    if (type[0] == 's' || type[0] == 'o') r = sd_bus_message_append_basic(reply, type[0], value);
    else if (type[0] == 'x') r = sd_bus_message_append_basic(reply, 'x', value);
    else if (std::strcmp(type, "as") == 0) r = sd_bus_message_append(reply, "as", 1, static_cast<const char*>(value));
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_message_close_container(reply);
  return r;
}

int getMetadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  int r = sd_bus_message_open_container(reply, 'a', "{sv}");
  if (r < 0) return r;
  if (shown.package >= 0) {
    char trackId[64];
    std::snprintf(trackId, sizeof trackId, "/org/zunk/track/%d_%d", static_cast<int>(shown.package),
                  static_cast<int>(shown.song));
    r = appendEntry(reply, "mpris:trackid", "o", trackId);
    if (r >= 0) r = appendEntry(reply, "xesam:title", "s", shown.title);
    if (r >= 0) r = appendEntry(reply, "xesam:album", "s", shown.album);
    if (r >= 0 && shown.artist[0] != '\0') r = appendEntry(reply, "xesam:artist", "as", shown.artist);
    if (r >= 0 && shown.lengthMicroseconds > 0) r = appendEntry(reply, "mpris:length", "x", &shown.lengthMicroseconds);
  } else {
    r = appendEntry(reply, "mpris:trackid", "o", "/org/mpris/MediaPlayer2/TrackList/NoTrack");
  }
  if (r < 0) return r;
  return sd_bus_message_close_container(reply);
}

const sd_bus_vtable rootVtable[] = {
    SD_BUS_VTABLE_START(0),
    // The window layer cannot raise the window: CanRaise says so, and Raise does nothing.
    SD_BUS_METHOD("Raise", "", "", onIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Quit", "", "", onQuit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("CanQuit", "b", getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanRaise", "b", getFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("HasTrackList", "b", getFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Identity", "s", getIdentity, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("DesktopEntry", "s", getDesktopEntry, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", getUriSchemes, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", getMimeTypes, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END};

const sd_bus_vtable playerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Next", "", "", onNext, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Previous", "", "", onPrevious, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Pause", "", "", onPause, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("PlayPause", "", "", onPlayPause, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Stop", "", "", onStop, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Play", "", "", onPlay, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Seek", "x", "", onIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetPosition", "ox", "", onIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("OpenUri", "s", "", onIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("Seeked", "x", 0),
    SD_BUS_PROPERTY("PlaybackStatus", "s", getStatus, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Rate", "d", getRate, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("MinimumRate", "d", getRate, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("MaximumRate", "d", getRate, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Metadata", "a{sv}", getMetadata, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_WRITABLE_PROPERTY("Volume", "d", getVolume, setVolume, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Position", "x", getPosition, 0, SD_BUS_VTABLE_PROPERTY_EMITS_INVALIDATION),
    SD_BUS_PROPERTY("CanGoNext", "b", getCanGoNext, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("CanGoPrevious", "b", getCanGoPrevious, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("CanPlay", "b", getCanPlay, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("CanPause", "b", getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanSeek", "b", getFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanControl", "b", getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END};

void closeBus();

// Set from inside sd-bus's callbacks, where the connection must not go away under it; the
// connection is closed once sd_bus_process has returned.
bool closeWhenDone = false;

void refused(int r) {
  std::fprintf(stderr, "zunk: the session bus refused the player (%s); the desktop's media controls do not see it\n",
               std::strerror(r));
  closeWhenDone = true;
}

int onNameReply(sd_bus_message* reply, void* userdata, sd_bus_error*);

// The name is asked for without waiting, so that a slow bus never holds up start-up.
void requestName(const char* name, bool instance) {
  const int r = sd_bus_call_method_async(bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", "RequestName", onNameReply,
                                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(instance)), "su", name,
                                         doNotQueue);
  if (r < 0) refused(-r);
}

// RequestName's answers: 1 the name is ours, 3 another player has it (then the interface's
// convention for a second instance: the name with .instance and the process id). Not queued: a
// player waiting in line for a name would be one the desktop cannot see.
int onNameReply(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  const bool instance = userdata != nullptr;
  if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
    refused(sd_bus_error_get_errno(error));
    return 0;
  }
  std::uint32_t answer = 0;
  if (sd_bus_message_read(reply, "u", &answer) < 0) answer = 0;
  if (answer == 3 && !instance) {
    char instanceName[96];
    std::snprintf(instanceName, sizeof instanceName, "%s.instance%ld", busName, static_cast<long>(getpid()));
    requestName(instanceName, true);
  } else if (answer != 1 && answer != 4) {
    refused(EEXIST);
  }
  return 0;
}

void closeBus() {
  closeWhenDone = false;
  sd_bus_slot_unref(playerSlot);
  sd_bus_slot_unref(rootSlot);
  playerSlot = rootSlot = nullptr;
  if (bus) sd_bus_flush_close_unref(bus);
  bus = nullptr;
}

}  // namespace

bool mediaControlsOpen(MediaCommandHandler handler) {
  if (bus) return true;
  commandHandler = handler;
  shown = Shown{};
  // A bus found silent at start-up has been named on stderr once already; its calls would only wait.
  if (sessionBusSilent()) return false;
  int r = sd_bus_open_user(&bus);
  if (r < 0) {
    bus = nullptr;
    // No session bus named, or none where it is named: a desktop without one (a console, a bare
    // window manager, a build machine) is nothing to remark on. A bus that is there but fails is.
    if (r != -ENOENT && r != -ENOMEDIUM && r != -ENXIO)
      std::fprintf(stderr, "zunk: no session bus (%s); the desktop's media controls do not see the player\n",
                   std::strerror(-r));
    return false;
  }
  r = sd_bus_add_object_vtable(bus, &rootSlot, objectPath, rootInterface, rootVtable, nullptr);
  if (r >= 0) r = sd_bus_add_object_vtable(bus, &playerSlot, objectPath, playerInterface, playerVtable, nullptr);
  if (r >= 0) requestName(busName, false);
  if (r < 0 || closeWhenDone) {
    if (r < 0) refused(-r);
    closeBus();
    return false;
  }
  return true;
}

void mediaControlsUpdate(const MediaNowPlaying& now) {
  if (!bus) return;
  // Compared as they are shown: a title that needs cleaning is the same track on every pass.
  char title[textSize], artist[textSize], album[textSize];
  copyText(title, now.title);
  copyText(artist, now.artist);
  copyText(album, now.album);
  const bool trackChanged = now.package != shown.package || now.song != shown.song ||
                            std::strcmp(title, shown.title) != 0 || std::strcmp(artist, shown.artist) != 0 ||
                            std::strcmp(album, shown.album) != 0 || now.lengthMicroseconds != shown.lengthMicroseconds;
  const bool statusChanged = now.playing != shown.playing || now.paused != shown.paused;
  const bool volumeChanged = now.volume != shown.volume;
  const bool navigationChanged = now.canGoNext != shown.canGoNext || now.canGoPrevious != shown.canGoPrevious ||
                                 (now.package >= 0) != (shown.package >= 0);
  std::memcpy(shown.title, title, textSize);
  std::memcpy(shown.artist, artist, textSize);
  std::memcpy(shown.album, album, textSize);
  shown.package = now.package;
  shown.song = now.song;
  shown.lengthMicroseconds = now.lengthMicroseconds;
  // The same song paused, or resumed, holds its position or goes on from it; anything else that
  // plays has started.
  const bool sameStart = !trackChanged && now.playSerial == shown.playSerial;
  const bool resumed = sameStart && shown.paused && now.playing;
  if (sameStart && now.paused && !shown.paused) shown.pausedPosition = playedMicroseconds();
  const bool restarted = now.playing && !resumed && (trackChanged || statusChanged || now.playSerial != shown.playSerial);
  if (restarted) shown.startedMicroseconds = monotonicMicroseconds();
  if (resumed) shown.startedMicroseconds = monotonicMicroseconds() - shown.pausedPosition;
  if (!sameStart && now.paused) shown.pausedPosition = 0;
  shown.playSerial = now.playSerial;
  shown.playing = now.playing;
  shown.paused = now.paused;
  shown.canGoNext = now.canGoNext;
  shown.canGoPrevious = now.canGoPrevious;
  shown.volume = now.volume;

  const char* names[8];
  int n = 0;
  if (trackChanged) names[n++] = "Metadata";
  if (statusChanged) names[n++] = "PlaybackStatus";
  if (volumeChanged) names[n++] = "Volume";
  if (navigationChanged) {
    names[n++] = "CanGoNext";
    names[n++] = "CanGoPrevious";
    names[n++] = "CanPlay";
  }
  names[n] = nullptr;
  // Queued and written as far as the socket takes it; sd_bus_process writes the rest.
  if (n > 0) sd_bus_emit_properties_changed_strv(bus, objectPath, playerInterface, const_cast<char**>(names));
  // The same song from its start again: the position jumped back without a change of track.
  if (restarted && !trackChanged && !statusChanged)
    sd_bus_emit_signal(bus, objectPath, playerInterface, "Seeked", "x", static_cast<std::int64_t>(0));
}

void mediaControlsDispatch() {
  if (!bus) return;
  for (int i = 0; i < 64; ++i) {
    const int r = sd_bus_process(bus, nullptr);
    if (closeWhenDone) {
      closeBus();
      return;
    }
    if (r < 0) {
      // The bus went away (the session ended): the player goes on without it.
      std::fprintf(stderr, "zunk: the session bus connection ended (%s)\n", std::strerror(-r));
      closeBus();
      return;
    }
    if (r == 0) break;
  }
}

int mediaControlsWaitDescriptor(std::int32_t* timeoutMilliseconds) {
  if (timeoutMilliseconds) *timeoutMilliseconds = -1;
  if (!bus) return -1;
  std::uint64_t until = 0;
  if (timeoutMilliseconds && sd_bus_get_timeout(bus, &until) >= 0 && until != UINT64_MAX) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowMicroseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000000u + now.tv_nsec / 1000;
    *timeoutMilliseconds = until <= nowMicroseconds ? 0 : static_cast<std::int32_t>((until - nowMicroseconds + 999) / 1000);
  }
  return sd_bus_get_fd(bus);
}

void mediaControlsClose() {
  closeBus();
  commandHandler = nullptr;
}

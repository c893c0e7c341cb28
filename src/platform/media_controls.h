// The desktop's media controls: the player as an MPRIS player on the session bus, so that panels,
// media keys and `playerctl` show and drive it. The program hands down what is playing and takes
// the desktop's commands back; it never sees the bus.
//
//   mediaControlsOpen(handler);            // after start-up; false without a session bus
//   mediaControlsUpdate(nowPlaying);       // whenever the song, the package or the volume changes
//   each pass: mediaControlsDispatch();    // non-blocking; commands reach the handler from here
//   mediaControlsWaitDescriptor();         // for a loop that waits: wake when it is readable
//   mediaControlsClose();                  // at shutdown
//
// Every call is safe when the bus could not be had: it then does nothing. The handler runs on the
// caller's thread, inside mediaControlsDispatch, never from anywhere else. Position is the time
// the song has played since it started (modulo its length: songs loop), as the player cannot seek:
// it stands still while the song is paused. A song that starts again from its beginning is
// announced with Seeked.
#pragma once

#include <cstdint>

enum class MediaCommand { Next, Previous, Play, Pause, PlayPause, Stop, SetVolume, Quit };

// What the desktop shows. Texts are copied by mediaControlsUpdate, cleaned (platform/utf8_text.h):
// any bytes may be given, the bus gets UTF-8 without control characters.
struct MediaNowPlaying {
  const char* title = "";         // xesam:title
  const char* artist = "";        // xesam:artist; empty when not known
  const char* album = "";         // xesam:album
  std::int32_t package = -1;      // the track id is made of package and song; -1: nothing open
  std::int32_t song = 0;
  std::int64_t lengthMicroseconds = 0;  // mpris:length; 0 when not known
  bool playing = false;                 // PlaybackStatus Playing
  bool paused = false;                  // PlaybackStatus Paused; Stopped when neither
  std::uint32_t playSerial = 0;         // changes whenever a song starts, the same song again too;
                                        // the same while it is paused and resumed
  bool canGoNext = false, canGoPrevious = false;
  double volume = 0.0;                  // 0.0 .. 1.0
};

// `value` is the volume asked for with SetVolume (0.0 .. 1.0, clamped), 0 otherwise.
using MediaCommandHandler = void (*)(MediaCommand command, double value);

// Connects to the session bus, serves the two interfaces and asks for org.mpris.MediaPlayer2.zunk
// (or .zunk.instanceN when another player holds that name) without waiting for the answer. False
// when there is no session bus: silently where none is set up, after one line on stderr where one is
// named but fails. A refused name is one line later, from mediaControlsDispatch, and the calls then
// do nothing.
bool mediaControlsOpen(MediaCommandHandler handler);
// Signals PropertiesChanged for whatever differs from the last update.
void mediaControlsUpdate(const MediaNowPlaying& nowPlaying);
// Handles every request that has arrived, without waiting.
void mediaControlsDispatch();
// The descriptor to wait on for readability, with the longest wait in milliseconds the bus allows
// (-1: no limit of its own); -1 when closed.
int mediaControlsWaitDescriptor(std::int32_t* timeoutMilliseconds);
void mediaControlsClose();

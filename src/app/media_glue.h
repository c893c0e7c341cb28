// The player in the desktop's media controls: what plays is shown on the session bus
// (platform/media_controls.h), and the desktop's commands -- and the keyboard's media keys -- run
// the player's own operations, so the record, the arm, the knob and the title follow as they would.
//
//   mediaGlueStart();             // after start-up, on the desktop only; the player goes on without a bus
//   each pass: mediaGluePass();   // the bus's requests, then what changed, whoever changed it
//   mediaGlueStop();              // at shutdown
//
// The commands, as far as a player without a pause can go:
//   Next, Previous     the next, previous song of the open package, as the Right and Left keys
//   Play               starts the open package's song again when none plays; nothing while one plays
//   Stop               ends the song (silence, the arm at the song's start); Play or Next start one again
//   PlayPause          Stop while a song plays, else Play: the play/pause key stops and restarts
//   Pause              nothing (CanPause is false: a song plays from its start or not at all)
//   Volume             0.0 to 1.0 is the knob's 0 to 64, and the knob moves to it
//   Quit               the window closes through the normal shutdown
// While a pointer drag is in progress only Quit does anything: the drag owns the controls.
#pragma once

#include "platform/media_controls.h"

void mediaGlueStart();
void mediaGluePass();
void mediaGlueStop();

// One command, from the bus or a media key. `volume` is SetVolume's 0.0 to 1.0.
void runMediaCommand(MediaCommand command, double volume = 0.0);

// A title of ISO 8859-1 bytes (a SID header's) as UTF-8, cut to `size` bytes between characters.
void latin1ToUtf8(const char* text, char* out, int size);

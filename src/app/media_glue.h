// The player in the desktop's media controls: what plays is shown on the session bus
// (platform/media_controls.h), and the desktop's commands run the player's commands
// (app/player_commands.h), so the record, the arm, the knob and the title follow as they would.
//
//   mediaGlueStart();             // after start-up, on the desktop only; the player goes on without a bus
//   each pass: mediaGluePass();   // the bus's requests, a bounded number of them
//   mediaGlueStop();              // at shutdown
//
// Whatever a command changes, whoever called it, is told to the desktop as the command ends.
//
// The bus's requests:
//   Next, Previous     stepSong(+1), stepSong(-1), as the Right and Left keys
//   Play               playAgain: a paused song on from its place, else the open package's song again
//                      when none plays; nothing while one plays
//   Pause              pauseSong: the song holds its place in silence (PlaybackStatus Paused)
//   Stop               stopSong (silence, the arm at the song's start); Play or Next start one again
//   PlayPause          playPause: Pause while a song plays, else Play, as the Space key
//   Volume             0.0 to 1.0 is setVolume's 0 to 64, and the knob moves to it
//   Quit               quitPlayer: the window closes through the normal shutdown
// While a pointer drag is in progress only Quit does anything: the drag owns the controls.
#pragma once

void mediaGlueStart();
void mediaGluePass();
void mediaGlueStop();


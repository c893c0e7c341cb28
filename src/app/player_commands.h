// The player's commands: what the pointer (app/controls.h), the keys (app/keys.h) and the desktop's
// media controls (app/media_glue.h) ask of the player, each written once. An input turns what it was
// given into one of these calls and never calls another input; only these calls change what plays
// (the package on the turntable, its song), the volume and the knob.
//
//   openPackage(i);               // package i on the turntable, its first song playing
//   playSong(k);                  // song k of that package from its start
//   stepSong(+1); stepSong(-1);   // the next, previous song; nothing past the first or last
//   playFirstSong();
//   stepPackage(+1);              // the next, previous package, opened as a drop opens it, shown in the strip
//   stopSong();                   // silence, the arm at the song's start
//   pauseSong();                  // what plays holds its place, silent
//   playAgain();                  // a paused song on from its place; else the song from its start when none plays
//   playPause();                  // pauseSong while a song plays, else playAgain
//   setVolume(48); stepVolume(-4);  // 0 to 64, the knob moved to where that volume is
//   placeKnob(y);                 // the knob dragged to y, kept on its track; the volume follows
//   quitPlayer();                 // the normal shutdown, status 0
//
// Every command that may change what the desktop shows tells the listener given to
// commandsTellDesktop when it is done, whoever called it.
//
// Paused, nothing of the frame's arithmetic changes: the record keeps turning, as it does when
// nothing plays (its angle comes from the clock), and the arm holds where the song stopped (it
// follows the module's position, which stands still). A turntable's platter turns on when the
// needle is lifted, and the arm showing the place is what tells that the song will go on from there.
#pragma once

#include <cstdint>

void openPackage(std::int32_t index);
void playSong(std::int32_t index);
void stepSong(std::int32_t step);
void playFirstSong();
void stepPackage(std::int32_t step);
void stopSong();
void pauseSong();
void playAgain();
void playPause();
void setVolume(std::int32_t volume);
void stepVolume(std::int32_t step);
void placeKnob(std::int32_t y);
void quitPlayer();

// Called at the end of every command above; null for none (the player without the desktop's bus).
using CommandListener = void (*)();
void commandsTellDesktop(CommandListener listener);

// The volume the knob's place gives: 64 at the top of its track, 0 at the bottom.
std::int32_t volumeFromKnob();
// The knob's place for a volume of 0 to 64: the lowest place at which the knob gives that volume.
float knobPlaceForVolume(std::int32_t volume);
// Scrolls the strip the least that makes catalog entry `index` one of the eight shown.
void showInStrip(std::int32_t index);

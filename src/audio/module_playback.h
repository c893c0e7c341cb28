// Module playback: a song of a package copied out to the module copy (platform/module_file.h) and
// played, looping, by the sound layer. Which song plays is the player's commands' choice
// (app/player_commands.h); this plays it.
//
//   if (startModuleSong(fileName, offset, length)) ... player.moduleInfo.songName ...
//   stopModuleSong();
//   pausePlayback(true); pausePlayback(false);   // silent in place, then on from the same sample
//   stopPlayback();   // whatever plays, a module or a SID tune
#pragma once

#include <cstdint>

// The largest module the player copies and plays: real modules are a few MB, and a package that
// declares more (a sparse file can declare 2 GB in a few KB) would fill the disk with temp.mod.
constexpr std::int32_t moduleMaxLength = 64 << 20;

// False, having said why in one line on stderr, when no module could be copied out (too large, the
// package cannot be read, the copy cannot be written): then nothing plays. A copy the sound layer
// cannot load still counts as started, and plays silence under an empty name.
bool startModuleSong(const char* fileName, std::int32_t offset, std::int32_t length);
void stopModuleSong();
// Whatever plays holds its place in silence (player.paused), or goes on from it: a module from the
// sample where it stopped, a SID tune from the same point of its emulation. Nothing when nothing plays.
void pausePlayback(bool pause);
void stopPlayback();

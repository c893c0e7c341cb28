// Module playback and the choice of songs and packages.
//
//   openPackage(i);   // the package goes onto the turntable and its first song starts
//   playSong(k);      // stops whatever plays and starts song k of the open package
//   player.volume = volumeFromKnob(); applyVolume(player.volume);
#pragma once

#include <cstdint>

// The largest module the player copies and plays: real modules are a few MB, and a package that
// declares more (a sparse file can declare 2 GB in a few KB) would fill the disk with temp.mod.
constexpr std::int32_t moduleMaxLength = 64 << 20;

void startModuleSong(const char* fileName, std::int32_t offset, std::int32_t length);
void stopModuleSong();
void stopPlayback();
void playSong(std::int32_t index);
void openPackage(std::int32_t index);
std::int32_t volumeFromKnob();
void applyVolume(std::int32_t volume);

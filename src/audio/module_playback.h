// Module playback and the choice of songs and packages.
//
//   openPackage(i);   // the package goes onto the turntable and its first song starts
//   playSong(k);      // stops whatever plays and starts song k of the open package
//   player.volume = volumeFromKnob(); applyVolume(player.volume);
#pragma once

#include <cstdint>

void startModuleSong(const char* fileName, std::int32_t offset, std::int32_t length);
void stopModuleSong();
void stopPlayback();
void playSong(std::int32_t index);
void openPackage(std::int32_t index);
std::int32_t volumeFromKnob();
void applyVolume(std::int32_t volume);

// The skin file "system.dat": seven bare pictures at fixed offsets, 758560 bytes in all.
//
//   loadSkin();   // background, tonearm, knob and four arrows, each placed, and the turntable's place
//
// A missing or short file is reported in one line on stderr; what it lacks stays transparent
// (sprites) or black (background).
#pragma once

#include <cstdint>

class Sprite;

constexpr const char* skinFileName = "system.dat";
constexpr std::int32_t skinFileSize = 758560;
constexpr std::int32_t skinArmOffset = 480000;
constexpr std::int32_t skinKnobOffset = 742144;
constexpr std::int32_t skinRightArrowOffOffset = 744160;
constexpr std::int32_t skinRightArrowOnOffset = 747760;
constexpr std::int32_t skinLeftArrowOffOffset = 751360;
constexpr std::int32_t skinLeftArrowOnOffset = 754960;

void loadSkin();
void loadBackground(const char* fileName);
void readSkinImage(const char* fileName, std::int32_t offset, Sprite& sprite);

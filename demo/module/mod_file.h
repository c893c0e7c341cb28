// ProTracker modules: the four-channel "M.K." format, built up in memory and written as the bytes
// of a .mod file.
//
//   ModFile mod;
//   mod.title = "vinyl morning";
//   mod.samples[0] = someSample;                  // up to 31, signed 8-bit
//   mod.patterns.push_back(ModPattern{});         // 64 rows of 4 channels
//   mod.patterns[0].rows[0][1] = {1, periodOf(24), 0x0, 0x00};
//   mod.order = {0};
//   std::vector<uint8_t> bytes = encodeMod(mod);
//
// Operations: periodOf (a note's Amiga period), encodeMod (throws std::invalid_argument when a
// field does not fit the format).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int channelCount = 4;
inline constexpr int patternRows = 64;
inline constexpr int sampleSlots = 31;

struct ModSample {
  std::string name;           // up to 22 characters
  std::vector<int8_t> data;   // even length, at most 131070 bytes
  int volume = 64;            // 0..64
  int loopStart = 0;          // in bytes, even
  int loopLength = 0;         // in bytes, even; 0 for a sample that plays once
};

// One cell of a pattern: sample 1..31 (0 keeps the channel's sample), a period (0 for no note),
// an effect 0x0..0xF and its parameter.
struct ModCell {
  int sample = 0;
  int period = 0;
  int effect = 0;
  int parameter = 0;
};

struct ModPattern {
  std::array<std::array<ModCell, channelCount>, patternRows> rows{};
};

struct ModFile {
  std::string title;                           // up to 20 characters
  std::array<ModSample, sampleSlots> samples;
  std::vector<ModPattern> patterns;
  std::vector<int> order;                      // 1..128 pattern numbers
};

// Notes count in semitones from C-1 (0) to B-3 (35), the three octaves of the Amiga's period table.
int periodOf(int note);

std::vector<uint8_t> encodeMod(const ModFile& mod);


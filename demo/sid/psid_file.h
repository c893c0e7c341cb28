// PSID files, version 2: a 124-byte header followed by the C64 program, whose first two bytes give
// its load address (the header's own load address is 0, which says so).
//
//   PsidInfo info{"Needle Drop", "The ZUNK! team", "2024 ZUNK!", 0x1000, 0x1003, 1, 1};
//   std::vector<uint8_t> file = encodePsid(info, 0x1000, programBytes);
//
// Operations: encodePsid (throws std::invalid_argument when a text is longer than 32 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PsidInfo {
  std::string name;
  std::string author;
  std::string released;
  uint16_t initAddress;   // called with the song number (0-based) in A
  uint16_t playAddress;   // called fifty times a second
  uint16_t songs;
  uint16_t startSong;     // 1-based
};

// PAL timing and the 6581 chip, the machine our tunes were written for.
std::vector<uint8_t> encodePsid(const PsidInfo& info, uint16_t loadAddress,
                                const std::vector<uint8_t>& program);


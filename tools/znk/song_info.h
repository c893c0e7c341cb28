// What a song is, read through the libraries the player plays it with: a module through libopenmpt
// (its title as UTF-8, as the window shows it), a SID tune through the player's tune check and
// libsidplay1's tune information (name, author, released, subsongs and the one that plays).
//
//   SongInfo info = describeSong(SIDP, bytes, size);
//   if (!info.playable) ... info.problem says why ...
//
// PSID subsongs count from 1, as the header stores them; setSidStartSong rewrites the header's
// start-song field, the one the player plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/package.h"

struct SongInfo {
  bool playable = false;
  std::string problem;   // why the player cannot play it, when it cannot
  std::string title;     // UTF-8: the module's title, the SID tune's name
  std::string author;    // SID tunes only, UTF-8
  std::string released;  // SID tunes only, UTF-8
  int subsongs = 0;      // SID tunes only
  int startSong = 0;     // SID tunes only: the one the player plays, from 1
};

SongInfo describeSong(SongKind kind, const std::uint8_t* bytes, std::size_t size);

// The PSID header's song count (0 when the bytes are too short for a header).
int sidSubsongCount(const std::uint8_t* bytes, std::size_t size);
// Sets the start song (from 1) in a PSID header of at least 0x12 bytes.
void setSidStartSong(std::uint8_t* bytes, int song);

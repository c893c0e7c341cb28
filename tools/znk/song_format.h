// Song formats as their own bytes tell them: the table of kinds that `znk` knows.
//
//   const SongFormat* f = detectSongFormat(bytes, size);   // null: not a song we can pack
//   std::string title = songTitle(*f, bytes, size);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "state/package_catalog.h"

struct SongFormat {
  const char* name;       // "MOD", "S3M", "XM", "IT", "PSID"
  const char* extension;  // for extracted files
  SongKind kind;          // the chunk kind it is packed under (chunk_kinds.h)
  std::size_t titleOffset, titleLength;
  bool (*test)(const std::uint8_t* bytes, std::size_t size);  // whether the bytes are of this format
};

const SongFormat* detectSongFormat(const std::uint8_t* bytes, std::size_t size);
std::string songTitle(const SongFormat& format, const std::uint8_t* bytes, std::size_t size);

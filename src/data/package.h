// Package files (*.znk): a sequence of tagged chunks with no header and no directory.
//
//   Package p;  std::strcpy(p.fileName, "songs.znk");
//   std::int32_t largest = readPackage(p, player.frameBuffer.pixels);   // songs, picture, grooves
//
// Song and TEXT chunks: tag, identifier, two ignored words, size, then size bytes of body.
// SPRT chunk: tag, two ignored words, width, height, colour key, then width x height pixels.
// Tags are matched without regard to ASCII case; the scan is byte-wise outside chunks and resumes
// three bytes before each chunk's end. Songs are not copied: playback reads them again by offset.
//
// The reader does not trust the file: sizes are clipped to what the file holds, the scan always
// moves forward, at most packageMaxSongs songs are kept, and the picture is always 256 x 256.
#pragma once

#include <cstdint>
#include <vector>

#include "state/package_catalog.h"

// Reads the package named by p.fileName; returns largestSong, the largest songSize or 0. The
// picture's sprite draws into `frame` (the player's frame buffer).
std::int32_t readPackage(Package& p, std::uint32_t* frame);

// Draws one groove ring between each two neighbouring songs into the picture.
void drawGrooves(Package& p);

// One chunk as the reader's scan sees it, for tools that list or extract packages.
struct PackageChunk {
  enum Type { Song, Text, Picture } type = Song;
  char tag[5] = {};             // as written in the file, case kept
  std::int32_t songKind = -1;   // SongKind of a song chunk, -1 otherwise
  std::int32_t identifier = 0;  // song and text chunks
  std::int64_t position = 0;    // of the tag
  std::int64_t bodyOffset = 0;  // of the body (song, text) or of the pixels (picture)
  std::int64_t size = 0;        // as declared; for a picture width x height x 4
  std::int64_t available = 0;   // the part of the body that the file holds
  std::int32_t width = 0, height = 0;
  std::uint32_t colorKey = 0;
};

// Every chunk of a file in scan order; false when the file cannot be opened.
bool listChunks(const char* fileName, std::vector<PackageChunk>& chunks);

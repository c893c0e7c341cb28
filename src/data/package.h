// Package files (*.znk): a sequence of tagged chunks with no header and no directory.
//
//   Package p;  std::strcpy(p.fileName, "songs.znk");
//   std::int32_t largest = readPackage(p, player.frameBuffer.pixels);   // songs, picture, grooves
//
// The player keeps less: at start-up readPackageIndex takes the song table, where the picture
// chunk stands and the strip's 44 x 44 icon (grooves and all) from the chunk headers and the few
// texels the icon shows; readPackagePicture reads the picture and draws its grooves when the
// package needs it (package_pictures.h), with the same pixels as readPackage.
//
// Song and TEXT chunks: tag, identifier, two ignored words, size, then size bytes of body.
// SPRT chunk: tag, two ignored words, width, height, colour key, then width x height pixels.
// Tags are matched without regard to ASCII case; the scan is byte-wise outside chunks and resumes
// three bytes before each chunk's end. Songs are not copied: playback reads them again by offset.
//
// The reader does not trust the file: only regular files up to 2 GiB are read (offsets are 32-bit
// signed), sizes are clipped to what the file holds and computed in 64 bits, the scan always moves
// forward, at most packageMaxSongs songs are kept, and the picture is always 256 x 256.
#pragma once

#include <cstdint>
#include <vector>

#include "state/package_catalog.h"

// The largest SID song the player reads: a PSID file's header (0x7C bytes), its load address and a
// full 64 KB of C64 memory.
constexpr std::int32_t sidSongMaxSize = 65536 + 2 + 0x7C;

// Reads the package named by p.fileName; returns largestSong, the largest songSize or 0. The
// picture's sprite draws into `frame` (the player's frame buffer). A file that cannot be read
// (missing, a folder, a FIFO, a device, larger than 2 GiB) gives an empty package with a blank
// picture, and the reason in *problem (null when it was read).
std::int32_t readPackage(Package& p, std::uint32_t* frame, const char** problem = nullptr);

// What the player keeps of a package for the whole run: the song table, the picture chunk's place
// and the icon; picture gets its placement fields but no pixels. Returns largestSong; a file that
// cannot be read is handled as by readPackage.
std::int32_t readPackageIndex(Package& p, std::uint32_t* frame, const char** problem = nullptr);

// Reads the picture into p.picture.pixels (256 x 256, allocated by the caller) from the place that
// readPackageIndex found, and draws the grooves: the pixels that readPackage gives. A file that can
// no longer be read leaves the picture blank, with its grooves.
void readPackagePicture(Package& p);

// Draws one groove ring between each two neighbouring songs into the picture.
void drawGrooves(Package& p);
void drawGroovesInto(std::uint32_t* texture, std::int32_t songCount);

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

// Every chunk of a file in scan order, the first listChunksMax of them; false, with the reason in
// *problem, when it cannot be read.
constexpr std::size_t listChunksMax = 65536;
bool listChunks(const char* fileName, std::vector<PackageChunk>& chunks, const char** problem = nullptr);

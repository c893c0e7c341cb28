// The package catalog's records: every package file found at start-up, its song table and its
// picture. The player's state holds the catalog; data/ fills it (catalog.h, package.h) and audio/
// and app/ read it.
#pragma once

#include <cstdint>
#include <vector>

#include "render/sprite.h"

// The kinds of song a package holds: four tracker formats, all played alike, and the SID tune.
enum SongKind : std::int32_t { FTR2 = 0, STR3 = 1, ITR2 = 2, PTR2 = 3, SIDP = 4 };

constexpr int packageMaxSongs = 100;
// A file name in UTF-8 with its terminating zero: Windows allows 255 UTF-16 units in a name, each at
// most three bytes in UTF-8 (a pair of them is four); Linux allows 255 bytes.
constexpr int packageFileNameSize = 768;
constexpr int picturePixels = 256;

// Where a package file's picture chunk stands, as the reader's scan found it.
struct PictureChunkPlace {
  bool seen = false;
  std::int32_t width = 0, height = 0;
  std::uint32_t colorKey = 0;
  std::int64_t pixelPosition = 0;
};

struct Package {
  char fileName[packageFileNameSize] = {};
  // The record label and the strip icon. Its 256 x 256 pixels may be absent: the player holds them
  // only while the package is on the turntable or its icon is drawn where `icon` is not exact.
  Sprite picture;
  Sprite icon;  // Blit, 44 x 44: the picture as the strip draws it (icon_texels.h); may be absent
  PictureChunkPlace pictureChunk;
  std::int32_t songCount = 0;
  std::vector<std::int32_t> songSize;
  std::vector<std::int32_t> songOffset;
  std::vector<SongKind> songKind;
};

struct PackageCatalog {
  std::vector<Package> packages;
  std::int32_t packageCount = 0;
};

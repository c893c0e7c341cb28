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
constexpr int packageFileNameSize = 260;
constexpr int picturePixels = 256;

struct Package {
  char fileName[packageFileNameSize] = {};
  Sprite picture;
  std::int32_t songCount = 0;
  std::vector<std::int32_t> songSize;
  std::vector<std::int32_t> songOffset;
  std::vector<SongKind> songKind;
};

struct PackageCatalog {
  std::vector<Package> packages;
  std::int32_t packageCount = 0;
};

// The package catalog: every package file of the working directory, read once at start-up. What
// stays of each for the run is its song table, where its picture stands and its 44 x 44 icon
// (readPackageIndex); pictures are read when they are needed (package_pictures.h).
//
//   scanPackages();   // fills player.catalog and sizes player.songBuffer; an empty catalog
//                     // posts the quit message
#pragma once

#include <cstdint>
#include <vector>

#include "data/package.h"

struct PackageCatalog {
  std::vector<Package> packages;
  std::int32_t packageCount = 0;
};

void scanPackages();

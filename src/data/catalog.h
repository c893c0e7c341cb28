// The package catalog: every package file of the working directory, read once at start-up.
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

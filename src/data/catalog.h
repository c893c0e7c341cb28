// The package catalog: every package file of the working directory, read once at start-up. What
// stays of each for the run is its song table, where its picture stands and its 44 x 44 icon
// (readPackageIndex); pictures are read when they are needed (package_pictures.h).
//
//   scanPackages();   // fills player.catalog and sizes player.songBuffer; an empty catalog
//                     // posts the quit message
#pragma once

#include "state/package_catalog.h"

void scanPackages();

// The package catalog: every package file of the working directory, read once at start-up. What
// stays of each for the run is its song table, where its picture stands and its 44 x 44 icon
// (readPackageIndex); pictures are read when they are needed (package_pictures.h).
//
//   scanPackages();   // fills player.catalog and sizes player.songBuffer; an empty catalog
//                     // posts the quit message
//
// songBuffer holds the largest SID song of the disk (at most a PSID file's 65662 bytes), not the
// largest song of any kind: modules are copied to their file in blocks, so one small sparse file
// declaring a 2 GB module cannot make the player hold 2 GB. A package that cannot be read keeps its
// place with a blank label, and one line on stderr says why.
#pragma once

#include <cstdint>

#include "state/package_catalog.h"

void scanPackages();
// A package file that changed since the scan (the page fetches a hosted disk's other packages after
// the player started, with empty files in their places until then): its song table and icon are
// read again and songBuffer grows to its SID songs. Returns its place in the catalog, or -1.
std::int32_t rereadPackage(const char* fileName);

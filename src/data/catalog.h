// The package catalog: every package file of the working directory, read once at start-up.
//
//   scanPackages();   // fills player.catalog and sizes player.songBuffer; an empty catalog
//                     // posts the quit message
#pragma once

#include "state/package_catalog.h"

void scanPackages();

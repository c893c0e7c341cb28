// The 256 x 256 package pictures the player holds: the record's, read when its package goes on the
// turntable, and one more for an icon drawn where its 44 x 44 copy is not exact (dragged against the
// frame's edge). Two buffers at most for the whole run, made on first use and lent to packages.
//
//   holdPackagePicture(package);   // package.picture.pixels holds its picture, grooves drawn
//   releasePackagePicture(package);  // a lent buffer goes back (the package's file is read anew)
//
// A package keeps a lent buffer until another package needs it; the one on the turntable
// (player.currentPackage) keeps its own. A package whose picture is already there (one made in
// memory by a test or tool, or read whole by readPackage) is left as it is.
#pragma once

#include "data/package.h"

void holdPackagePicture(Package& package);
void releasePackagePicture(Package& package);

#include "data/catalog.h"

#include <cstdio>

#include "data/package.h"
#include "platform/window.h"
#include "state/player_state.h"
#include "state/title.h"

void scanPackages() {
  PackageCatalog& catalog = player.catalog;
  catalog.packageCount = 0;
  std::int32_t largestSong = 0;
  char name[packageFileNameSize];

  DirectorySearch* search = directorySearchFirst(name, packageFileNameSize);
  if (search) {
    do ++catalog.packageCount;
    while (directorySearchNext(search, name, packageFileNameSize));
    directorySearchClose(search);
  }

  if (catalog.packageCount == 0) {
    windowPostQuitMessage(0);
  } else {
    catalog.packages.resize(static_cast<std::size_t>(catalog.packageCount));
    search = directorySearchFirst(name, packageFileNameSize);
    std::int32_t found = 0;
    for (bool more = search != nullptr; more && found < catalog.packageCount;
         more = directorySearchNext(search, name, packageFileNameSize)) {
      Package& package = catalog.packages[static_cast<std::size_t>(found++)];
      std::snprintf(package.fileName, packageFileNameSize, "%s", name);
      formatTitle(player.titleText, "Processing %s", package.fileName);
      setWindowTitle(player.titleText);
      const std::int32_t largest = readPackage(package, player.frameBuffer.pixels);
      if (largest > largestSong) largestSong = largest;
    }
    directorySearchClose(search);
    // A file that vanished between the two searches leaves no unread entry behind.
    catalog.packageCount = found;
    catalog.packages.resize(static_cast<std::size_t>(found));
    if (found == 0) windowPostQuitMessage(0);
  }
  player.songBuffer.assign(static_cast<std::size_t>(largestSong), 0);
}

#include "data/catalog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/package.h"
#include "data/package_pictures.h"
#include "platform/utf8_text.h"
#include "platform/window.h"
#include "state/player_state.h"
#include "state/title.h"

namespace {

// The largest SID song of the package: only SID songs are read into songBuffer (modules are copied
// in blocks), and none larger than a PSID file can be is ever played.
std::int32_t largestSidSong(const Package& package) {
  std::int32_t largest = 0;
  for (std::int32_t i = 0; i < package.songCount; ++i) {
    const auto s = static_cast<std::size_t>(i);
    if (package.songKind[s] == SIDP) largest = std::max(largest, std::min(package.songSize[s], sidSongMaxSize));
  }
  return largest;
}

// Reads the package's song table and icon, saying in one line when it cannot; its largest SID song.
std::int32_t readEntry(Package& package) {
  const char* problem = nullptr;
  readPackageIndex(package, player.frameBuffer.pixels, &problem);
  if (problem)
    std::fprintf(stderr, "%s: %s: cannot be read (%s); its label stays blank\n", messageName,
                 utf8TextPrintable(package.fileName).c_str(), problem);
  return largestSidSong(package);
}

}  // namespace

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
      largestSong = std::max(largestSong, readEntry(package));
    }
    directorySearchClose(search);
    // A file that vanished between the two searches leaves no unread entry behind.
    catalog.packageCount = found;
    catalog.packages.resize(static_cast<std::size_t>(found));
    if (found == 0) windowPostQuitMessage(0);
  }
  player.songBuffer.assign(static_cast<std::size_t>(largestSong), 0);
}

std::int32_t rereadPackage(const char* fileName) {
  PackageCatalog& catalog = player.catalog;
  for (std::int32_t i = 0; i < catalog.packageCount; ++i) {
    Package& package = catalog.packages[static_cast<std::size_t>(i)];
    if (std::strcmp(package.fileName, fileName) != 0) continue;
    // A picture buffer lent to the package goes back first: the read makes its picture anew.
    releasePackagePicture(package);
    const auto largest = static_cast<std::size_t>(readEntry(package));
    if (largest > player.songBuffer.size()) player.songBuffer.resize(largest, 0);
    return i;
  }
  return -1;
}

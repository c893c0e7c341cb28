#include "data/catalog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/package.h"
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
      const char* problem = nullptr;
      readPackageIndex(package, player.frameBuffer.pixels, &problem);
      if (problem)
        std::fprintf(stderr, "%s: %s: cannot be read (%s); its label stays blank\n", messageName,
                     utf8TextPrintable(package.fileName).c_str(), problem);
      largestSong = std::max(largestSong, largestSidSong(package));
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
    PackagePictures& pictures = player.pictures;
    for (int k = 0; k < heldPictures; ++k) {
      if (pictures.holder[k] != i) continue;
      pictures.idle[k] = std::move(package.picture.pixels);
      pictures.holder[k] = -1;
    }
    const char* problem = nullptr;
    readPackageIndex(package, player.frameBuffer.pixels, &problem);
    if (problem) {
      std::fprintf(stderr, "%s: %s: cannot be read (%s); its label stays blank\n", messageName, package.fileName,
                   problem);
    }
    const auto largest = static_cast<std::size_t>(largestSidSong(package));
    if (largest > player.songBuffer.size()) player.songBuffer.resize(largest, 0);
    return i;
  }
  return -1;
}

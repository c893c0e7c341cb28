/*
 * Lends a fixed set of picture buffers to catalog packages by moving the pixel pointer between a
 * package and an idle slot, so each buffer has one owner at a time. The holder table records the
 * borrower by catalog index, -1 when released. Holding fills the buffer from the package's file;
 * releasing only moves it back.
 */
#include "data/package_pictures.h"

#include "state/player_state.h"

void holdPackagePicture(Package& package) {
  if (package.picture.pixels) return;
  PackagePictures& pictures = player.pictures;
  const std::ptrdiff_t index = &package - player.catalog.packages.data();
  const bool inCatalog = index >= 0 && index < static_cast<std::ptrdiff_t>(player.catalog.packages.size());
  // A buffer nobody holds, or else one whose package is not on the turntable.
  int chosen = -1;
  for (int i = 0; i < heldPictures && chosen < 0 && inCatalog; ++i)
    if (pictures.holder[i] < 0 || pictures.holder[i] >= static_cast<std::int32_t>(player.catalog.packages.size())) chosen = i;
  // The loop above found no free or stale slot, so each holder here is a valid catalog index.
  for (int i = 0; i < heldPictures && chosen < 0 && inCatalog; ++i)
    if (&player.catalog.packages[static_cast<std::size_t>(pictures.holder[i])] != player.currentPackage) chosen = i;
  if (chosen < 0) {  // a package outside the catalog keeps a picture of its own
    package.picture.pixels.reset(new std::uint32_t[picturePixels * picturePixels]);
    readPackagePicture(package);
    return;
  }
  if (pictures.holder[chosen] >= 0 && pictures.holder[chosen] < static_cast<std::int32_t>(player.catalog.packages.size())) {
    Package& previous = player.catalog.packages[static_cast<std::size_t>(pictures.holder[chosen])];
    // The move leaves the previous borrower's pointer null, so its next hold reads its file again.
    pictures.idle[chosen] = std::move(previous.picture.pixels);
  }
  if (!pictures.idle[chosen]) pictures.idle[chosen].reset(new std::uint32_t[picturePixels * picturePixels]);
  package.picture.pixels = std::move(pictures.idle[chosen]);
  pictures.holder[chosen] = static_cast<std::int32_t>(index);
  readPackagePicture(package);
}

void releasePackagePicture(Package& package) {
  PackagePictures& pictures = player.pictures;
  const std::ptrdiff_t index = &package - player.catalog.packages.data();
  for (int k = 0; k < heldPictures; ++k) {
    // A package with a buffer of its own matches no slot and keeps its pixels.
    if (pictures.holder[k] != index) continue;
    pictures.idle[k] = std::move(package.picture.pixels);
    pictures.holder[k] = -1;
  }
}

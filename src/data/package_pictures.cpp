#include "data/package_pictures.h"

#include "state/player_state.h"

void holdPackagePicture(Package& package) {
  if (package.picture.pixels) return;
  const std::ptrdiff_t index = &package - player.catalog.packages.data();
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(player.catalog.packages.size())) {
    package.picture.pixels.reset(new std::uint32_t[picturePixels * picturePixels]);  // not the catalog's
    readPackagePicture(package);
    return;
  }
  PackagePictures& pictures = player.pictures;
  // A buffer nobody holds, or else one whose package is not on the turntable.
  int chosen = -1;
  for (int i = 0; i < heldPictures && chosen < 0; ++i)
    if (pictures.holder[i] < 0) chosen = i;
  for (int i = 0; i < heldPictures && chosen < 0; ++i)
    if (&player.catalog.packages[static_cast<std::size_t>(pictures.holder[i])] != player.currentPackage) chosen = i;
  if (chosen < 0) return;  // cannot happen with two buffers and one record
  if (pictures.holder[chosen] >= 0) {
    Package& previous = player.catalog.packages[static_cast<std::size_t>(pictures.holder[chosen])];
    pictures.idle[chosen] = std::move(previous.picture.pixels);
  }
  if (!pictures.idle[chosen]) pictures.idle[chosen].reset(new std::uint32_t[picturePixels * picturePixels]);
  package.picture.pixels = std::move(pictures.idle[chosen]);
  pictures.holder[chosen] = static_cast<std::int32_t>(index);
  readPackagePicture(package);
}

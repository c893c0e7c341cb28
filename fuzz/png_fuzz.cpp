// Fuzz target: any bytes as a PNG label or skin picture for znk, decoded by pngDecode and fitted to
// the 256 x 256 label as `znk create` does. A picture that decodes must be within the reader's bounds
// (each side, and the pixels in all) and hold exactly width x height RGBA pixels; one that does not
// must leave an empty picture and a reason.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "label_fit.h"
#include "png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PngImage image;
  std::string error;
  if (!pngDecode(data, size, image, error)) {
    if (error.empty() || image.width != 0 || image.height != 0 || !image.rgba.empty()) std::abort();
    return 0;
  }
  if (image.width < 1 || image.height < 1 || image.width > pngMaxSide || image.height > pngMaxSide) std::abort();
  const std::uint64_t pixels = static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height);
  if (pixels > static_cast<std::uint64_t>(pngMaxPixels) || image.rgba.size() != pixels * 4) std::abort();
  std::string how;
  const PngImage label = fitLabel(image, how);
  if (label.width != 256 || label.height != 256 || label.rgba.size() != 256u * 256u * 4u || how.empty()) std::abort();
  return 0;
}

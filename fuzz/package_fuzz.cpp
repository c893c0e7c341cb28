// Fuzz target: readPackage on any bytes. The reader must stay inside its song table and its
// 256 x 256 texture, end its scan, and record only sizes that the file can deliver.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/package.h"
#include "render/frame_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/zunk-package-fuzz-" + std::to_string(getpid()) + ".znk";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);

  Package p;
  std::snprintf(p.fileName, sizeof p.fileName, "%s", path.c_str());
  static FrameBuffer frame;
  const std::int32_t largest = readPackage(p, frame.pixels);
  if (p.songCount < 0 || p.songCount > packageMaxSongs || largest < 0) std::abort();
  for (std::int32_t i = 0; i < p.songCount; ++i) {
    const std::int64_t end = std::int64_t{p.songOffset[static_cast<std::size_t>(i)]} + p.songSize[static_cast<std::size_t>(i)];
    if (p.songSize[static_cast<std::size_t>(i)] < 0 || end > static_cast<std::int64_t>(size) || p.songSize[static_cast<std::size_t>(i)] > largest)
      std::abort();
  }
  std::remove(path.c_str());
  return 0;
}

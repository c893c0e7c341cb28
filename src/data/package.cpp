#include "data/package.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/chunk_kinds.h"

namespace {

constexpr std::int64_t largestHeaderBytes = 24;

// The package file read through a buffer: the scan looks at every byte outside the chunks, so reads
// are served from a buffer instead of one seek per byte.
struct BufferedFile {
  std::FILE* file = nullptr;
  std::int64_t fileSize = 0;
  std::int64_t base = -1;
  std::int64_t filled = 0;
  std::uint8_t bytes[65536];

  bool read(std::int64_t position, void* out, std::int64_t count) {
    if (position < 0 || count < 0 || position + count > fileSize) return false;
    if (position < base || position + count > base + filled) {
      if (std::fseek(file, static_cast<long>(position), SEEK_SET) != 0) return false;
      base = position;
      filled = static_cast<std::int64_t>(std::fread(bytes, 1, sizeof bytes, file));
      if (position + count > base + filled) return false;
    }
    std::memcpy(out, bytes + (position - base), static_cast<std::size_t>(count));
    return true;
  }
};

BufferedFile packageFile;

std::int32_t littleEndian32(const std::uint8_t* b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

struct PictureInfo {
  bool seen = false;
  std::int32_t width = 0, height = 0;
  std::uint32_t colorKey = 0;
  std::int64_t pixelPosition = 0;
};

// Copies the part of a width x height picture that overlaps the 256 x 256 texture, row by row, as
// far as the file holds it; the rest of the texture stays blank.
void readPicturePixels(const PictureInfo& chunk, std::uint32_t* texture) {
  const std::int64_t columns = std::min<std::int64_t>(chunk.width, picturePixels);
  const std::int64_t rows = std::min<std::int64_t>(chunk.height, picturePixels);
  if (columns <= 0 || rows <= 0) return;
  for (std::int64_t row = 0; row < rows; ++row) {
    const std::int64_t position = chunk.pixelPosition + row * chunk.width * 4;
    const std::int64_t available = std::min<std::int64_t>(columns * 4, packageFile.fileSize - position);
    if (available < 4) return;
    packageFile.read(position, texture + row * picturePixels, available / 4 * 4);
  }
}

// The scan: byte-wise outside chunks, resuming three bytes before each chunk's end, always forward.
template <typename Visit>
void scanChunks(Visit visit) {
  std::int64_t position = 0;
  std::uint8_t header[largestHeaderBytes];
  while (packageFile.read(position, header, 4)) {
    std::int64_t chunkEnd = -1;
    PackageChunk chunk;
    chunk.position = position;
    if (const ChunkKind* kind = chunkKindOf(header)) {
      if (!packageFile.read(position, header, kind->headerBytes)) break;  // header cut off by the end
      std::memcpy(chunk.tag, header, 4);
      chunk.type = kind->type;
      chunk.songKind = kind->songKind;
      chunk.bodyOffset = position + kind->headerBytes;
      if (kind->type == PackageChunk::Picture) {
        chunk.width = littleEndian32(header + 12);
        chunk.height = littleEndian32(header + 16);
        chunk.colorKey = static_cast<std::uint32_t>(littleEndian32(header + 20));
        chunk.size = std::int64_t{chunk.width} * chunk.height * 4;
      } else {
        chunk.identifier = littleEndian32(header + 4);
        chunk.size = littleEndian32(header + 16);
      }
      chunkEnd = chunk.bodyOffset + chunk.size;
      // Only what the file really holds is ever read back: a negative or overlong size is cut.
      chunk.available = std::clamp<std::int64_t>(chunk.size, 0, packageFile.fileSize - chunk.bodyOffset);
      visit(chunk);
    }
    // A chunk's last three bytes may begin the next tag; a negative size must not send the scan back.
    position = chunkEnd < 0 ? position + 1 : std::max(position + 1, chunkEnd - 3);
  }
}

bool openPackageFile(const char* fileName) {
  packageFile.file = std::fopen(fileName, "rb");
  packageFile.base = -1;
  packageFile.filled = 0;
  packageFile.fileSize = 0;
  if (packageFile.file && std::fseek(packageFile.file, 0, SEEK_END) == 0) packageFile.fileSize = std::ftell(packageFile.file);
  if (packageFile.fileSize < 0) packageFile.fileSize = 0;
  return packageFile.file != nullptr;
}

void closePackageFile() {
  if (packageFile.file) std::fclose(packageFile.file);
  packageFile.file = nullptr;
}

}  // namespace

bool listChunks(const char* fileName, std::vector<PackageChunk>& chunks) {
  chunks.clear();
  if (!openPackageFile(fileName)) return false;
  scanChunks([&](const PackageChunk& chunk) { chunks.push_back(chunk); });
  closePackageFile();
  return true;
}

std::int32_t readPackage(Package& p, std::uint32_t* frame) {
  std::int32_t sizes[packageMaxSongs];
  std::int32_t offsets[packageMaxSongs];
  SongKind kinds[packageMaxSongs];
  std::int32_t count = 0;
  PictureInfo picture;

  if (openPackageFile(p.fileName)) {
    scanChunks([&](const PackageChunk& chunk) {
      if (chunk.songKind >= 0) {
        if (count == packageMaxSongs) return;
        sizes[count] = static_cast<std::int32_t>(chunk.available);
        offsets[count] = static_cast<std::int32_t>(chunk.bodyOffset);
        kinds[count] = static_cast<SongKind>(chunk.songKind);
        ++count;
      } else if (chunk.type == PackageChunk::Picture) {
        picture.seen = true;
        picture.width = chunk.width;
        picture.height = chunk.height;
        picture.colorKey = chunk.colorKey;
        picture.pixelPosition = chunk.bodyOffset;
      }
    });
  }

  p.songCount = count;
  p.songSize.assign(sizes, sizes + count);
  p.songOffset.assign(offsets, offsets + count);
  p.songKind.assign(kinds, kinds + count);

  std::int32_t largestSong = 0;
  for (std::int32_t i = 0; i < count; ++i)
    if (sizes[i] > largestSong) largestSong = sizes[i];

  // The texture is always 256 x 256: the rasterizer reads all of it whatever the chunk declared.
  p.picture = Sprite(frame, Rotated, picturePixels, picturePixels);
  std::memset(p.picture.pixels.get(), 0, picturePixels * picturePixels * 4);
  if (picture.seen) {
    readPicturePixels(picture, p.picture.pixels.get());
    p.picture.colorKey = picture.colorKey;
  }
  p.picture.pivotX = 0.0f;
  p.picture.pivotY = 0.0f;

  closePackageFile();
  drawGrooves(p);
  return largestSong;
}

namespace {

// Every ring walks the same angles (a single-precision angle growing by 0.001 from 0 while below a
// full turn), so their sines and cosines are worked out once for the whole run. They are taken in
// double precision: the float functions round sin near a quarter turn up to exactly 1, which moves
// the ring's texel in row 127 one column right and its shade from 63 to 64.
constexpr int grooveSteps = 6400;  // 6284 are used
struct GrooveAngles {
  double sine[grooveSteps];
  double cosine[grooveSteps];
  int count = 0;
  GrooveAngles() {
    for (float a = 0.0f; a < 6.283185307179586 && count < grooveSteps; a += 0.001f, ++count) {
      sine[count] = std::sin(static_cast<double>(a));
      cosine[count] = std::cos(static_cast<double>(a));
    }
  }
};

}  // namespace

void drawGrooves(Package& p) {
  static const GrooveAngles angles;
  const std::int32_t n = p.songCount;
  if (n < 2) return;
  const float step = 75.0f / static_cast<float>(n);
  auto* bytes = reinterpret_cast<std::uint8_t*>(p.picture.pixels.get());
  for (std::int32_t i = 1; i < n; ++i) {
    // A float radius with a double-precision intermediate, as every placement has: float steps would
    // put some rings a few millionths of a pixel off (ring 10 of 82) and move a texel.
    const float r = static_cast<float>(static_cast<double>(i) * step + 50.0);
    for (int k = 0; k < angles.count; ++k) {
      const double s = angles.sine[k];
      const int x = static_cast<int>(s * r + 127.5);
      const int y = static_cast<int>(angles.cosine[k] * r + 127.5);
      const auto v = static_cast<std::uint8_t>(static_cast<int>(s * 32 + 32));
      std::uint8_t* pixel = bytes + (static_cast<std::size_t>(y) * 256 + static_cast<std::size_t>(x)) * 4;
      pixel[0] = v;
      pixel[1] = v;
      pixel[2] = v;
    }
  }
}

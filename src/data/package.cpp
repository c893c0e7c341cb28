#include "data/package.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/chunk_kinds.h"
#include "render/icon_texels.h"
#include "platform/file_system.h"

namespace {

constexpr std::int64_t largestHeaderBytes = 24;

bool isAnyTag(const std::uint8_t* bytes) { return chunkKindOf(bytes) != nullptr; }

// The first position in [begin, end) where a tag may begin, or end; a position whose four bytes run
// past `end` counts as one, for the caller to look at with more of the file. The bytes are looked
// at 64 positions at a time, in vectors the compiler maps to the processor's own: first whether any
// byte may be a tag's first letter (none can in a run of zeros), then whether any four bytes match
// a tag with every byte's bit 5 cleared (the case of a letter, so every real tag passes). A long run
// without a tag, even one of tag letters, is thus passed over at memory speed.
const std::uint8_t* findTagStart(const std::uint8_t* begin, const std::uint8_t* end) {
  using Bytes = std::uint8_t __attribute__((vector_size(16)));
  constexpr std::ptrdiff_t width = sizeof(Bytes), block = 4 * width;
  const auto load = [](const std::uint8_t* at) {
    Bytes v;
    std::memcpy(&v, at, sizeof v);
    return v;
  };
  const auto anyLane = [](auto lanes) {
    std::uint64_t words[2];
    std::memcpy(words, &lanes, sizeof words);
    return (words[0] | words[1]) != 0;
  };
  const auto firstLetters = [&](const std::uint8_t* at) {
    const Bytes v = load(at) | 0x20;
    return (v == 'f') | (v == 's') | (v == 'i') | (v == 'p') | (v == 't');
  };
  const auto tagsAt = [&](const std::uint8_t* at) {
    const Bytes b0 = load(at) & 0xDF, b1 = load(at + 1) & 0xDF, b2 = load(at + 2) & 0xDF, b3 = load(at + 3) & 0xDF;
    const auto folded = [](char letter) { return static_cast<std::uint8_t>(letter & 0xDF); };
    decltype(b0 == b1) found = {};
    for (const ChunkKind& kind : chunkKinds) {
      const char* tag = kind.tag;
      found |= (b0 == folded(tag[0])) & (b1 == folded(tag[1])) & (b2 == folded(tag[2])) & (b3 == folded(tag[3]));
    }
    return found;
  };
  for (; end - begin >= block + 3; begin += block) {
    if (!anyLane(firstLetters(begin) | firstLetters(begin + width) | firstLetters(begin + 2 * width) |
                 firstLetters(begin + 3 * width)))
      continue;
    if (anyLane(tagsAt(begin) | tagsAt(begin + width) | tagsAt(begin + 2 * width) | tagsAt(begin + 3 * width))) break;
  }
  for (; begin < end; ++begin)
    if (end - begin < 4 || isAnyTag(begin)) break;
  return begin;
}

// The package file read through a buffer: the scan looks at every byte outside the chunks, so reads
// are served from a buffer instead of one system call per byte.
struct BufferedFile {
  InputFile file;
  std::int64_t fileSize = 0;
  std::int64_t base = -1;
  std::int64_t filled = 0;
  std::int64_t refill = 4096;  // what the scan needs after a jump; the picture asks for more
  std::uint8_t bytes[65536];

  bool fill(std::int64_t position) {
    base = position;
    filled = std::max<std::int64_t>(0, inputFileRead(file, position, bytes, std::min<std::int64_t>(refill, sizeof bytes)));
    return filled > 0;
  }

  // Reads exactly `count` bytes at `position` past the buffer: for the icon's few scattered texels.
  bool readDirect(std::int64_t position, void* out, std::int64_t count) {
    if (position < 0 || count < 0 || position + count > fileSize) return false;
    return inputFileRead(file, position, out, count) == count;
  }

  bool read(std::int64_t position, void* out, std::int64_t count) {
    if (position < 0 || count < 0 || position + count > fileSize) return false;
    if (position < base || position + count > base + filled) {
      fill(position);
      if (position + count > base + filled) return false;
    }
    std::memcpy(out, bytes + (position - base), static_cast<std::size_t>(count));
    return true;
  }

  // The first position from `position` on whose byte may begin a tag, or the file's size.
  std::int64_t nextTagStart(std::int64_t position) {
    while (position < fileSize) {
      if ((position < base || position >= base + filled) && !fill(position)) return fileSize;
      const std::uint8_t* from = bytes + (position - base);
      const std::uint8_t* found = findTagStart(from, bytes + filled);
      position += found - from;
      if (found != bytes + filled) return position;
    }
    return fileSize;
  }
};

BufferedFile packageFile;

std::int32_t littleEndian32(const std::uint8_t* b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

// width x height x 4 as a signed product would give it, worked out in 64-bit unsigned numbers with
// the magnitude capped far beyond any file, so that no dimensions (INT_MIN x INT_MIN) overflow.
std::int64_t pictureBytes(std::int32_t width, std::int32_t height) {
  const auto magnitude = [](std::int32_t v) { return static_cast<std::uint64_t>(v < 0 ? -std::int64_t{v} : std::int64_t{v}); };
  const std::uint64_t area = std::min<std::uint64_t>(magnitude(width) * magnitude(height), std::uint64_t{1} << 40);
  const auto bytes = static_cast<std::int64_t>(area * 4);
  return (width < 0) != (height < 0) ? -bytes : bytes;
}

// Copies the part of a width x height picture that overlaps the 256 x 256 texture, row by row, as
// far as the file holds it; the rest of the texture stays blank.
void readPicturePixels(const PictureChunkPlace& chunk, std::uint32_t* texture) {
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

// The scan: byte-wise outside chunks (skipping at once to the next byte that may begin a tag),
// resuming three bytes before each chunk's end, always forward.
template <typename Visit>
void scanChunks(Visit visit) {
  std::int64_t position = 0;
  std::uint8_t header[largestHeaderBytes];
  while (packageFile.read(position = packageFile.nextTagStart(position), header, 4)) {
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
        chunk.size = pictureBytes(chunk.width, chunk.height);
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

// Package offsets are 32-bit signed numbers: a larger file cannot be addressed, and is not read.
constexpr std::int64_t packageMaxBytes = 0x7FFFFFFF;
char tooLarge[96];

// Opens the package for the scan; false with the reason in *problem when it cannot be read.
bool openPackageFile(const char* fileName, const char** problem) {
  packageFile.base = -1;
  packageFile.filled = 0;
  packageFile.fileSize = 0;
  packageFile.refill = 4096;
  const char* why = nullptr;
  if (inputFileOpen(fileName, packageFile.file, &why) && packageFile.file.size > packageMaxBytes) {
    std::snprintf(tooLarge, sizeof tooLarge, "%lld bytes, more than the 2 GiB a package can address",
                  static_cast<long long>(packageFile.file.size));
    why = tooLarge;
    inputFileClose(packageFile.file);
  }
  if (problem) *problem = why;
  if (why) return false;
  packageFile.fileSize = packageFile.file.size;
  return true;
}

void closePackageFile() { inputFileClose(packageFile.file); }

}  // namespace

bool listChunks(const char* fileName, std::vector<PackageChunk>& chunks, const char** problem) {
  chunks.clear();
  if (!openPackageFile(fileName, problem)) return false;
  // A file of nothing but empty chunks holds one in every 20 bytes: the list is bounded like the scan.
  scanChunks([&](const PackageChunk& chunk) {
    if (chunks.size() < listChunksMax) chunks.push_back(chunk);
  });
  closePackageFile();
  return true;
}

namespace {

// The texture rows that the icon shows, each from its first to its last column used (-1: none).
struct IconRows {
  std::int16_t first[picturePixels];
  std::int16_t last[picturePixels];
  IconRows() {
    for (int row = 0; row < picturePixels; ++row) first[row] = last[row] = -1;
    const std::int32_t* map = iconTexelMap();
    for (int i = 0; i < iconPixels * iconPixels; ++i) {
      if (map[i] < 0) continue;
      const int row = map[i] / picturePixels, column = map[i] % picturePixels;
      if (first[row] < 0 || column < first[row]) first[row] = static_cast<std::int16_t>(column);
      if (column > last[row]) last[row] = static_cast<std::int16_t>(column);
    }
  }
};

// A picture of which only the icon's texels are read: enough to copy the icon from.
std::uint32_t iconTexture[picturePixels * picturePixels];

// What the grooves of a package of n songs do to each icon pixel: the shade they leave in its texel
// (the last ring to pass over it wins, as in drawGrooves), or -1 where no ring passes. Worked out
// once per song count by drawing the rings over a marked picture.
const std::int16_t* iconGrooves(std::int32_t songCount) {
  static std::unique_ptr<std::int16_t[]> bySongCount[packageMaxSongs + 1];
  const std::int32_t n = std::clamp<std::int32_t>(songCount, 0, packageMaxSongs);
  std::unique_ptr<std::int16_t[]>& shades = bySongCount[n];
  if (shades) return shades.get();
  shades.reset(new std::int16_t[iconPixels * iconPixels]);
  constexpr std::uint32_t unmarked = 0xFFFFFFFFu;  // a ring leaves 0xFF shade shade shade
  std::unique_ptr<std::uint32_t[]> marked(new std::uint32_t[picturePixels * picturePixels]);
  std::fill_n(marked.get(), picturePixels * picturePixels, unmarked);
  drawGroovesInto(marked.get(), n);
  const std::int32_t* map = iconTexelMap();
  for (int i = 0; i < iconPixels * iconPixels; ++i)
    shades[i] = map[i] < 0 || marked[map[i]] == unmarked ? -1 : static_cast<std::int16_t>(marked[map[i]] & 0xFF);
  return shades.get();
}

// The icon copied from the texels read, with the grooves' shades where rings pass.
void finishIcon(Package& p, std::uint32_t* frame) {
  const std::int16_t* grooves = iconGrooves(p.songCount);
  p.icon = Sprite(frame, Blit, iconPixels, iconPixels);
  p.icon.colorKey = transparentColor;
  const std::int32_t* map = iconTexelMap();
  for (int i = 0; i < iconPixels * iconPixels; ++i) {
    if (map[i] < 0) {
      p.icon.pixels[i] = transparentColor;
      continue;
    }
    const std::uint32_t texel = iconTexture[map[i]];
    // A ring sets the blue, green and red bytes and keeps the fourth.
    p.icon.pixels[i] = grooves[i] < 0 ? texel : (texel & 0xFF000000u) | 0x010101u * static_cast<std::uint32_t>(grooves[i]);
  }
}

// The icon's texels as readPicturePixels would leave them: the file's pixels where the chunk and the
// file hold them, blank elsewhere; then the copy into p.icon.
void makeIcon(Package& p, std::uint32_t* frame) {
  static const IconRows rows;
  const PictureChunkPlace& chunk = p.pictureChunk;
  const std::int64_t columns = chunk.seen ? std::min<std::int64_t>(chunk.width, picturePixels) : 0;
  const std::int64_t chunkRows = chunk.seen ? std::min<std::int64_t>(chunk.height, picturePixels) : 0;
  int firstRow = -1, lastRow = -1;
  for (int row = 0; row < picturePixels; ++row) {
    if (rows.first[row] < 0) continue;
    const std::int64_t count = rows.last[row] - rows.first[row] + 1;
    std::memset(iconTexture + row * picturePixels + rows.first[row], 0, static_cast<std::size_t>(count) * 4);
    if (firstRow < 0) firstRow = row;
    lastRow = row;
  }
  if (firstRow < 0 || columns <= 0 || chunkRows <= firstRow) return finishIcon(p, frame);
  if (chunk.width == picturePixels) {
    // Rows of the file are rows of the texture: one read from the first row the icon shows to the
    // last, as far as the file goes in whole pixels, in place of one seek and read per row.
    const std::int64_t start = chunk.pixelPosition + std::int64_t{firstRow} * picturePixels * 4;
    const std::int64_t end = std::min(chunk.pixelPosition + std::min<std::int64_t>(lastRow + 1, chunkRows) * picturePixels * 4,
                                      packageFile.fileSize);
    if (end - start >= 4) packageFile.readDirect(start, iconTexture + firstRow * picturePixels, (end - start) / 4 * 4);
    return finishIcon(p, frame);
  }
  for (int row = firstRow; row <= lastRow && row < chunkRows; ++row) {
    if (rows.first[row] < 0 || rows.first[row] >= columns) continue;
    const std::int64_t rowStart = chunk.pixelPosition + std::int64_t{row} * chunk.width * 4;
    const std::int64_t position = rowStart + std::int64_t{rows.first[row]} * 4;
    // As readPicturePixels: whole pixels of the row's part inside the texture, as far as the file goes.
    const std::int64_t rowEnd = std::min(rowStart + columns * 4, packageFile.fileSize);
    const std::int64_t count = rows.last[row] - rows.first[row] + 1;
    const std::int64_t wanted = std::min(count * 4, rowEnd - position) / 4 * 4;
    if (rowEnd - rowStart < 4 || wanted <= 0) continue;
    packageFile.readDirect(position, iconTexture + row * picturePixels + rows.first[row], wanted);
  }
  finishIcon(p, frame);
}

}  // namespace

std::int32_t readPackageIndex(Package& p, std::uint32_t* frame, const char** problem) {
  std::int32_t sizes[packageMaxSongs];
  std::int32_t offsets[packageMaxSongs];
  SongKind kinds[packageMaxSongs];
  std::int32_t count = 0;
  PictureChunkPlace picture;

  if (openPackageFile(p.fileName, problem)) {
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
  p.pictureChunk = picture;

  std::int32_t largestSong = 0;
  for (std::int32_t i = 0; i < count; ++i)
    if (sizes[i] > largestSong) largestSong = sizes[i];

  // The texture is always 256 x 256: the rasterizer reads all of it whatever the chunk declared.
  p.picture = Sprite();
  p.picture.frame = frame;
  p.picture.mode = Rotated;
  p.picture.width = picturePixels;
  p.picture.height = picturePixels;
  if (picture.seen) p.picture.colorKey = picture.colorKey;
  p.picture.pivotX = 0.0f;
  p.picture.pivotY = 0.0f;

  makeIcon(p, frame);
  closePackageFile();
  return largestSong;
}

void readPackagePicture(Package& p) {
  std::memset(p.picture.pixels.get(), 0, picturePixels * picturePixels * 4);
  if (p.pictureChunk.seen && openPackageFile(p.fileName, nullptr)) {
    packageFile.refill = sizeof packageFile.bytes;
    readPicturePixels(p.pictureChunk, p.picture.pixels.get());
  }
  closePackageFile();
  drawGroovesInto(p.picture.pixels.get(), p.songCount);
}

std::int32_t readPackage(Package& p, std::uint32_t* frame, const char** problem) {
  const std::int32_t largestSong = readPackageIndex(p, frame, problem);
  p.picture.pixels.reset(new std::uint32_t[picturePixels * picturePixels]);
  readPackagePicture(p);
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

void drawGrooves(Package& p) { drawGroovesInto(p.picture.pixels.get(), p.songCount); }

void drawGroovesInto(std::uint32_t* texture, std::int32_t songCount) {
  static const GrooveAngles angles;
  const std::int32_t n = songCount;
  if (n < 2) return;
  const float step = 75.0f / static_cast<float>(n);
  auto* bytes = reinterpret_cast<std::uint8_t*>(texture);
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

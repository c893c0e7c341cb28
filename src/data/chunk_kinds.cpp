#include "data/chunk_kinds.h"

// Song and text chunks: tag, identifier, two ignored words, size. The picture: tag, two ignored
// words, width, height, colour key.
const ChunkKind chunkKinds[chunkKindCount] = {
    {"FTR2", PackageChunk::Song, FTR2, 20},    {"STR3", PackageChunk::Song, STR3, 20},
    {"ITR2", PackageChunk::Song, ITR2, 20},    {"PTR2", PackageChunk::Song, PTR2, 20},
    {"SIDP", PackageChunk::Song, SIDP, 20},    {"TEXT", PackageChunk::Text, -1, 20},
    {"SPRT", PackageChunk::Picture, -1, 24},
};

const ChunkKind* chunkKindOf(const std::uint8_t* four) {
  for (const ChunkKind& kind : chunkKinds) {
    int i = 0;
    for (; i < 4; ++i) {
      const std::uint8_t c = four[i] >= 'a' && four[i] <= 'z' ? static_cast<std::uint8_t>(four[i] - 'a' + 'A') : four[i];
      if (c != static_cast<std::uint8_t>(kind.tag[i])) break;
    }
    if (i == 4) return &kind;
  }
  return nullptr;
}

const ChunkKind& songChunkKind(SongKind kind) { return chunkKinds[kind]; }

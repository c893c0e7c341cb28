// The kinds of chunk a package file holds, one row each, as a format table lists its formats: the
// reader's scan, the package writer and znk walk this table instead of keeping their own tags.
//
//   const ChunkKind* kind = chunkKindOf(bytes);   // four bytes; null when they spell no tag
//   kind->type, kind->songKind, kind->headerBytes
//   songChunkKind(SIDP).tag                       // "SIDP", the tag a SID tune is written under
//
// Tags are matched without regard to ASCII case (a file may spell "sidp"); they are written in
// capitals.
#pragma once

#include <cstdint>

#include "data/package.h"

struct ChunkKind {
  const char* tag;            // four capitals
  PackageChunk::Type type;
  std::int32_t songKind;      // the SongKind of a song chunk, -1 for the others
  std::int32_t headerBytes;   // from the tag to the body: the fields the scan reads
};

// The five song kinds in SongKind order, then TEXT and SPRT.
constexpr int chunkKindCount = 7;
extern const ChunkKind chunkKinds[chunkKindCount];

const ChunkKind* chunkKindOf(const std::uint8_t* four);
const ChunkKind& songChunkKind(SongKind kind);

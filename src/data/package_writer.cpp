/*
 * Turns songs, texts and an optional picture into one byte vector, then replaces the target file
 * with it. buildPackage appends the chunks in order and looks at each seam before the next tag
 * goes in, because a padding byte has to sit between the two chunks. appendChunk and
 * appendPictureChunk make no such check, so direct callers get exactly the bytes they ask for.
 */
#include "data/package_writer.h"

#include "platform/file_system.h"

#include "data/chunk_kinds.h"

namespace {

// Least significant byte first, whatever the host's byte order: 0x00112233 is stored as 33 22 11
// 00.
void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void appendTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The reader looks again at the last three bytes of each chunk together with what follows, so a body
// ending in "SID" right before a "PTR2" chunk would be read as a SIDP chunk. One zero byte between
// the two chunks is enough to keep any such window from spelling a tag.
void separateFromPrevious(std::vector<std::uint8_t>& out, const char* nextTag) {
  // Each window takes `back` bytes from the end of out and 4 - back from the next tag: SID before
  // PTR2 gives SIDP at back = 3. An empty out has no seam, so the first chunk gets no padding.
  for (std::size_t back = 1; back <= 3 && back <= out.size(); ++back) {
    std::uint8_t window[4];
    for (std::size_t i = 0; i < 4; ++i)
      window[i] = i < back ? out[out.size() - back + i] : static_cast<std::uint8_t>(nextTag[i - back]);
    if (chunkKindOf(window)) {
      out.push_back(0);
      return;
    }
  }
}

}  // namespace

void appendChunk(std::vector<std::uint8_t>& out, const char* tag, std::int32_t identifier,
                 const std::vector<std::uint8_t>& body) {
  appendTag(out, tag);
  append32(out, static_cast<std::uint32_t>(identifier));
  append32(out, 0);
  append32(out, 0);
  append32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

void appendPictureChunk(std::vector<std::uint8_t>& out, std::int32_t width, std::int32_t height,
                        std::uint32_t colorKey, const std::vector<std::uint32_t>& pixels) {
  appendTag(out, "SPRT");
  append32(out, 0);
  append32(out, 0);
  append32(out, static_cast<std::uint32_t>(width));
  append32(out, static_cast<std::uint32_t>(height));
  append32(out, colorKey);
  for (std::uint32_t pixel : pixels) append32(out, pixel);
}

std::vector<std::uint8_t> buildPackage(const PackageContents& contents) {
  std::vector<std::uint8_t> out;
  const auto append = [&out](const char* tag, std::int32_t identifier, const std::vector<std::uint8_t>& body) {
    separateFromPrevious(out, tag);
    appendChunk(out, tag, identifier, body);
  };
  for (std::size_t i = 0; i < contents.songs.size(); ++i) {
    append(songChunkKind(contents.songs[i].kind).tag, static_cast<std::int32_t>(i), contents.songs[i].bytes);
    for (const PackageText& text : contents.texts)
      if (text.identifier == static_cast<std::int32_t>(i)) append("TEXT", text.identifier, text.bytes);
  }
  // Texts whose identifier matches no song index are kept and written after the songs; with three
  // songs, -1 and 3 land here.
  for (const PackageText& text : contents.texts)
    if (text.identifier < 0 || text.identifier >= static_cast<std::int32_t>(contents.songs.size()))
      append("TEXT", text.identifier, text.bytes);
  if (!contents.picture.empty()) {
    separateFromPrevious(out, "SPRT");
    // The chunk header declares picturePixels by picturePixels, so contents.picture must hold
    // exactly that many pixels for the chunk to be whole.
    appendPictureChunk(out, picturePixels, picturePixels, contents.colorKey, contents.picture);
  }
  return out;
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  PendingFile file;
  if (!pendingFileBegin(path.c_str(), file, nullptr)) return false;
  pendingFileWrite(file, bytes.data(), static_cast<std::int64_t>(bytes.size()));
  return pendingFileCommit(file, true, nullptr);
}

bool writePackageFile(const std::string& path, const PackageContents& contents) {
  return writeFileAtomically(path, buildPackage(contents));
}

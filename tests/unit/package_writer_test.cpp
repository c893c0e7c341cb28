// The package writer: what it writes reads back as the same songs, whatever their last bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "data/package.h"
#include "data/package_writer.h"
#include "render/frame_buffer.h"
#include "support/fixtures.h"

namespace {

// The target the pictures' sprites would draw into.
FrameBuffer frame;

std::vector<std::uint8_t> endingIn(const char* tail) {
  const std::string body = std::string(40, 'U') + tail;
  return std::vector<std::uint8_t>(body.begin(), body.end());
}

// The reader takes another look at a chunk's last three bytes together with the next tag: a body
// ending in "SID" before a "PTR2" chunk reads as "SIDP", one ending in "tex" before a text as "TEXT".
TEST(PackageWriter, ChunksReadBackWhateverTheBodiesEndIn) {
  struct Case {
    const char* name;
    const char* firstTail;
    SongKind second;
    bool textAfterFirst;
  } cases[] = {
      {"SID before PTR2", "SID", PTR2, false},
      {"sid before PTR2, small letters", "sid", PTR2, false},
      {"TEX before TEXT", "TEX", SIDP, true},
      {"plain ending", "abc", PTR2, true},
  };
  for (const Case& c : cases) {
    TemporaryFolder folder;
    PackageContents contents;
    contents.songs.push_back({PTR2, endingIn(c.firstTail)});
    contents.songs.push_back({c.second, endingIn("SID")});
    if (c.textAfterFirst) contents.texts.push_back({0, endingIn("tex")});
    contents.texts.push_back({1, endingIn("TEX")});
    contents.picture = solidPicture(0x00123456);
    ASSERT_TRUE(writePackageFile("p.znk", contents));

    Package p;
    std::strcpy(p.fileName, "p.znk");
    readPackage(p, frame.pixels);
    ASSERT_EQ(p.songCount, 2) << c.name;
    const std::vector<std::uint8_t> file = readFile("p.znk");
    for (int i = 0; i < 2; ++i) {
      const auto& bytes = contents.songs[static_cast<std::size_t>(i)].bytes;
      EXPECT_EQ(p.songKind[static_cast<std::size_t>(i)], contents.songs[static_cast<std::size_t>(i)].kind) << c.name;
      ASSERT_EQ(p.songSize[static_cast<std::size_t>(i)], static_cast<std::int32_t>(bytes.size())) << c.name;
      const auto at = file.begin() + p.songOffset[static_cast<std::size_t>(i)];
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), at)) << c.name << " song " << i;
    }
    std::vector<PackageChunk> chunks;
    ASSERT_TRUE(listChunks("p.znk", chunks));
    int texts = 0;
    for (const PackageChunk& chunk : chunks) texts += chunk.type == PackageChunk::Text;
    EXPECT_EQ(texts, static_cast<int>(contents.texts.size())) << c.name;
    EXPECT_EQ(chunks.back().type, PackageChunk::Picture) << c.name;
    EXPECT_EQ(p.picture.pixels[0], 0x00123456u) << c.name;
  }
}

}  // namespace

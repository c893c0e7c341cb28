// Reading package files: the chunk scan, the song table, the picture and the groove rings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "data/package.h"
#include "render/frame_buffer.h"
#include "support/fixtures.h"

namespace {

// The target the pictures' sprites would draw into.
FrameBuffer frame;

std::vector<std::uint8_t> bytesOf(const char* text) { return std::vector<std::uint8_t>(text, text + std::strlen(text)); }

std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<std::uint8_t> chunk(const char* tag, std::vector<std::uint8_t> body) {
  std::vector<std::uint8_t> out;
  appendChunk(out, tag, 7, body);
  return out;
}

// A picture chunk's header alone: tag, two ignored words, width, height, colour key.
std::vector<std::uint8_t> pictureHeader(std::int32_t width, std::int32_t height) {
  return concat({bytesOf("SPRT"), le32(0), le32(0), le32(static_cast<std::uint32_t>(width)),
                 le32(static_cast<std::uint32_t>(height)), le32(transparentColor)});
}

struct Read {
  Package package;
  std::int32_t largest = 0;
};

Read readBytes(const std::vector<std::uint8_t>& bytes) {
  writeFile("test.znk", bytes);
  Read r;
  std::strcpy(r.package.fileName, "test.znk");
  r.largest = readPackage(r.package, frame.pixels);
  return r;
}

struct SongEntry {
  SongKind kind;
  std::int32_t size, offset;
};

struct ScanCase {
  const char* name;
  std::vector<std::uint8_t> file;
  std::vector<SongEntry> songs;
};

class ChunkScan : public ::testing::TestWithParam<ScanCase> {
 protected:
  TemporaryFolder folder;
};

TEST_P(ChunkScan, FindsTheSongs) {
  const ScanCase& c = GetParam();
  const Read r = readBytes(c.file);
  ASSERT_EQ(r.package.songCount, static_cast<std::int32_t>(c.songs.size())) << c.name;
  for (std::size_t i = 0; i < c.songs.size(); ++i) {
    EXPECT_EQ(r.package.songKind[i], c.songs[i].kind) << c.name << " song " << i;
    EXPECT_EQ(r.package.songSize[i], c.songs[i].size) << c.name << " song " << i;
    EXPECT_EQ(r.package.songOffset[i], c.songs[i].offset) << c.name << " song " << i;
  }
}

const std::vector<std::uint8_t> ten(10, 0xAA);

INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkScan,
    ::testing::Values(
        ScanCase{"adjacent", concat({chunk("PTR2", ten), chunk("SIDP", ten)}), {{PTR2, 10, 20}, {SIDP, 10, 50}}},
        ScanCase{"leading bytes", concat({bytesOf("xyzzy"), chunk("ITR2", ten)}), {{ITR2, 10, 25}}},
        ScanCase{"every kind", concat({chunk("FTR2", {}), chunk("STR3", {}), chunk("ITR2", {}), chunk("PTR2", {}), chunk("SIDP", {})}),
                 {{FTR2, 0, 20}, {STR3, 0, 40}, {ITR2, 0, 60}, {PTR2, 0, 80}, {SIDP, 0, 100}}},
        ScanCase{"lower case", chunk("ptr2", ten), {{PTR2, 10, 20}}},
        ScanCase{"mixed case", chunk("SiDp", ten), {{SIDP, 10, 20}}},
        ScanCase{"text adds no song", concat({chunk("PTR2", ten), chunk("TEXT", ten), chunk("SIDP", ten)}),
                 {{PTR2, 10, 20}, {SIDP, 10, 80}}},
        ScanCase{"tag inside a body", chunk("PTR2", concat({bytesOf("PTR2"), le32(0), le32(0), le32(0), le32(3), ten})),
                 {{PTR2, 30, 20}}},
        // A body ending in "SID" followed by a chunk tagged "P...": the tag is read 3 bytes early.
        ScanCase{"overlapping tag",
                 concat({chunk("PTR2", bytesOf("abcSID")), bytesOf("P"), std::vector<std::uint8_t>(12), le32(2), bytesOf("zz")}),
                 {{PTR2, 6, 20}, {SIDP, 2, 43}}},
        ScanCase{"size 0", concat({chunk("PTR2", {}), chunk("PTR2", ten)}), {{PTR2, 0, 20}, {PTR2, 10, 40}}},
        // Sizes are cut to what the file holds, so no later read or allocation follows a lie.
        ScanCase{"size past the end", concat({bytesOf("PTR2"), le32(0), le32(0), le32(0), le32(1000000), ten}), {{PTR2, 10, 20}}},
        ScanCase{"header cut off", concat({chunk("PTR2", ten), bytesOf("SIDP"), le32(0), le32(0)}), {{PTR2, 10, 20}}},
        ScanCase{"negative size", concat({bytesOf("PTR2"), le32(0), le32(0), le32(0), le32(0xFFFFFF00u), chunk("SIDP", ten)}),
                 {{PTR2, 0, 20}, {SIDP, 10, 40}}},
        // Picture sizes past any file (INT_MIN x INT_MIN once overflowed a signed product) hide what
        // follows, as an overlong song does; a negative size lets the scan go on after the tag.
        ScanCase{"picture of INT_MIN x INT_MIN",
                 concat({chunk("PTR2", ten), pictureHeader(INT32_MIN, INT32_MIN), chunk("SIDP", ten)}), {{PTR2, 10, 20}}},
        ScanCase{"picture of INT_MAX x INT_MAX",
                 concat({chunk("PTR2", ten), pictureHeader(INT32_MAX, INT32_MAX), chunk("SIDP", ten)}), {{PTR2, 10, 20}}},
        ScanCase{"picture of INT_MIN x 1", concat({chunk("PTR2", ten), pictureHeader(INT32_MIN, 1), chunk("SIDP", ten)}),
                 {{PTR2, 10, 20}, {SIDP, 10, 74}}},
        // Runs of the tags' letters that spell no tag, long enough for the scan's wide steps.
        ScanCase{"near-tags", concat({bytesOf(std::string(300, 'P').c_str()), bytesOf("PTRSIDTEXsprPTR3"),
                                      chunk("ptr2", ten), bytesOf(std::string(200, 't').c_str()), chunk("SIDP", ten)}),
                 {{PTR2, 10, 336}, {SIDP, 10, 566}}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(PackageReader, LargestSongIsTheLargestSize) {
  TemporaryFolder folder;
  EXPECT_EQ(readBytes({}).largest, 0);
  EXPECT_EQ(readBytes(chunk("TEXT", ten)).largest, 0);
  EXPECT_EQ(readBytes(concat({chunk("PTR2", {}), chunk("PTR2", {})})).largest, 0);
  EXPECT_EQ(readBytes(concat({chunk("PTR2", ten), chunk("SIDP", std::vector<std::uint8_t>(300)), chunk("PTR2", ten)})).largest, 300);
}

TEST(PackageReader, KeepsTheFirstHundredSongs) {
  TemporaryFolder folder;
  std::vector<std::uint8_t> file;
  for (int i = 0; i < 130; ++i) appendChunk(file, "PTR2", i, std::vector<std::uint8_t>(static_cast<std::size_t>(i)));
  const Read r = readBytes(file);
  ASSERT_EQ(r.package.songCount, 100);
  EXPECT_EQ(r.package.songSize[99], 99);
  EXPECT_EQ(r.largest, 99);
}

// Sizes that would send the scan backwards: the first TEXT chunk ends before the file's start, the
// second at byte 0, the third at byte 20 and the picture (width -100) before the start again. The
// scan still moves on byte by byte, and finds the song chunk after them.
TEST(PackageReader, ScanAlwaysMovesForward) {
  TemporaryFolder folder;
  std::vector<std::uint8_t> file;
  for (int i = 0; i < 3; ++i) {
    const auto back = concat({bytesOf("TEXT"), le32(0), le32(0), le32(0), le32(static_cast<std::uint32_t>(-40))});
    file.insert(file.end(), back.begin(), back.end());
  }
  const auto picture = concat({bytesOf("SPRT"), le32(0), le32(0), le32(static_cast<std::uint32_t>(-100)), le32(100), le32(0)});
  file.insert(file.end(), picture.begin(), picture.end());
  const auto song = chunk("PTR2", ten);  // at byte 84
  file.insert(file.end(), song.begin(), song.end());
  const Read r = readBytes(file);
  ASSERT_EQ(r.package.songCount, 1);
  EXPECT_EQ(r.package.songOffset[0], 104);
  EXPECT_EQ(r.package.songSize[0], 10);
}

std::vector<std::uint8_t> pictureChunk(int width, int height, std::uint32_t colour, std::uint32_t key = transparentColor) {
  std::vector<std::uint8_t> out;
  appendPictureChunk(out, width, height, key, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), colour));
  return out;
}

TEST(PackageReader, TheLastPictureCounts) {
  TemporaryFolder folder;
  const Read r = readBytes(concat({pictureChunk(256, 256, 0x00112233), chunk("PTR2", ten),
                                   pictureChunk(256, 256, 0x00445566, 0x00010203)}));
  EXPECT_EQ(r.package.songCount, 1);
  EXPECT_EQ(r.package.picture.pixels[0], 0x00445566u);
  EXPECT_EQ(r.package.picture.pixels[256 * 256 - 1], 0x00445566u);
  EXPECT_EQ(r.package.picture.colorKey, 0x00010203u);
  EXPECT_EQ(r.package.picture.mode, Rotated);
  EXPECT_EQ(r.package.picture.pivotX, 0.0f);
}

TEST(PackageReader, SprtInLowerCaseIsThePicture) {
  TemporaryFolder folder;
  auto file = pictureChunk(256, 256, 0x00ABCDEF);
  std::memcpy(file.data(), "sprt", 4);
  EXPECT_EQ(readBytes(file).package.picture.pixels[1000], 0x00ABCDEFu);
}

// The texture is always 256 x 256 whatever the chunk says: what overlaps is copied, the rest blank.
TEST(PackageReader, OddPictureSizesGiveA256Texture) {
  TemporaryFolder folder;
  struct Case {
    int width, height;
  } cases[] = {{16, 8}, {300, 260}, {256, 10}, {1, 1}};
  for (const Case& c : cases) {
    const Read r = readBytes(pictureChunk(c.width, c.height, 0x00777777));
    const std::uint32_t* texture = r.package.picture.pixels.get();
    ASSERT_EQ(r.package.picture.width, 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const bool inside = x < c.width && y < c.height;
        ASSERT_EQ(texture[y * 256 + x], inside ? 0x00777777u : 0u) << c.width << "x" << c.height << " at " << x << "," << y;
      }
  }
}

TEST(PackageReader, PicturePixelsPastTheEndStayBlank) {
  TemporaryFolder folder;
  auto file = pictureChunk(256, 256, 0x00999999);
  file.resize(24 + 256 * 4 * 3 + 10);  // three whole rows and a part of the fourth
  const Read r = readBytes(file);
  EXPECT_EQ(r.package.picture.pixels[3 * 256 - 1], 0x00999999u);
  EXPECT_EQ(r.package.picture.pixels[3 * 256 + 1], 0x00999999u);
  EXPECT_EQ(r.package.picture.pixels[3 * 256 + 2], 0u);
  EXPECT_EQ(r.package.picture.pixels[255 * 256], 0u);
}

// The rings of a package of n songs on a picture of 0xAB123456, worked out apart from the player
// with the angle stepped in single precision and its sine and cosine in double precision: how many
// texels turn grey, an FNV-1a hash of all 65536 texels in order, and texels at a few places. Row 127
// near a quarter turn is where a single-precision sine (exactly 1 there) puts the ring one column
// too far right with shade 64; 13 songs is an odd count that the float sine also moves, at (182, 42).
TEST(PackageReader, GroovesSplitTheBandByTheSongCount) {
  TemporaryFolder folder;
  constexpr std::uint32_t label = 0xAB123456u;
  constexpr int untouched = -1;
  struct Texel {
    int x, y, shade;
  };
  struct Case {
    int songs;
    int grey;
    std::uint32_t hash;
    std::vector<Texel> texels;
  } cases[] = {
      {0, 0, 0xd9e09dc5u, {{214, 127, untouched}}},
      {1, 0, 0xd9e09dc5u, {{214, 127, untouched}}},
      // One ring of radius 87.5: 32 at the bottom, 63 at the right, 0 at the left, 31 at the top.
      {2, 677, 0x63665985u,
       {{214, 127, 63}, {215, 127, untouched}, {127, 215, 32}, {40, 127, 0}, {41, 127, untouched}, {127, 40, 31},
        {128, 40, 32}, {65, 65, 9}, {189, 189, 54}}},
      {3, 1357, 0x07f854b5u, {{127, 202, 31}, {127, 227, 31}}},  // the last steps below a full turn, sine just below 0
      {4, 2046, 0xad12384cu,
       {{196, 127, 63}, {197, 127, untouched}, {214, 127, 63}, {215, 127, untouched}, {233, 127, 63}, {234, 127, untouched}}},
      {6, 3377, 0x1b518c26u,
       {{189, 127, 63}, {190, 127, untouched}, {214, 127, 63}, {215, 127, untouched}, {239, 127, 63}, {240, 127, untouched}}},
      {13, 8186, 0xe724d181u, {{181, 42, untouched}, {182, 42, 49}, {183, 42, 49}}},
      // The radius is a float worked out in double precision: in float steps ring 10 of 82 would be
      // 59.1463394 instead of 59.1463432, and texel (55, 63) would take shade 8.
      {82, 40901, 0xb5a25818u, {{55, 63, 7}}},
      {100, 41092, 0x56acfafcu, {}},
  };
  for (const Case& c : cases) {
    const Read r = readBytes(buildPackage(simplePackage(c.songs, label)));
    const std::uint32_t* texels = r.package.picture.pixels.get();
    int grey = 0;
    std::uint32_t hash = 2166136261u;
    for (int i = 0; i < 256 * 256; ++i) {
      grey += texels[i] != label;
      hash = (hash ^ texels[i]) * 16777619u;
    }
    EXPECT_EQ(grey, c.grey) << c.songs << " songs";
    EXPECT_EQ(hash, c.hash) << c.songs << " songs";
    for (const Texel& t : c.texels) {
      // Blue, green and red take the shade; the fourth byte is kept.
      const std::uint32_t v = static_cast<std::uint32_t>(t.shade);
      const std::uint32_t expected = t.shade == untouched ? label : (0xAB000000u | v << 16 | v << 8 | v);
      EXPECT_EQ(texels[t.y * 256 + t.x], expected) << c.songs << " songs at " << t.x << "," << t.y;
    }
  }
}

// What cannot be read gives an empty package with a blank picture, and says why; nothing waits for
// a FIFO's writer. A file larger than 2 GiB is refused: its offsets would not fit the song table.
// The browser build's tests have no FIFO to try: under node, emscripten's mkfifo makes a plain file,
// and its open drops O_NONBLOCK, so a real FIFO would hold the open until a writer came.
TEST(PackageReader, WhatCannotBeReadGivesAnEmptyPackageAndTheReason) {
  TemporaryFolder folder;
  // One song that fills the file, sparse so that it costs no disk. Its last byte is written rather
  // than the file truncated to size: the browser build's truncate takes only the low 32 bits of the
  // size, so 2 GiB would make it empty.
  writeFile("large.znk", concat({bytesOf("PTR2"), le32(0), le32(0), le32(0), le32(0x7FFFFFFF - 20)}));
  {
    std::fstream large("large.znk", std::ios::in | std::ios::out | std::ios::binary);
    large.seekp((std::streamoff{1} << 31) - 1);
    large.put(0);
    ASSERT_TRUE(large.good());
  }
  ASSERT_EQ(std::filesystem::file_size("large.znk"), std::uintmax_t{1} << 31);
  std::filesystem::create_directory("folder.znk");
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  ASSERT_EQ(mkfifo("fifo.znk", 0600), 0);
#endif
  const struct Case {
    const char* name;
    const char* reason;
  } cases[] = {{"absent.znk", "No such file or directory"},
               {"folder.znk", "a folder, not a file"},
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)  // Windows has no FIFOs, nor node (above)
               {"fifo.znk", "a FIFO, not a file"},
#endif
               {"large.znk", "2147483648 bytes, more than the 2 GiB a package can address"}};
  for (const Case& c : cases) {
    Package p;
    std::strcpy(p.fileName, c.name);
    const char* problem = nullptr;
    EXPECT_EQ(readPackage(p, frame.pixels, &problem), 0) << c.name;
    EXPECT_EQ(p.songCount, 0) << c.name;
    ASSERT_TRUE(p.picture.pixels);
    EXPECT_EQ(p.picture.pixels[0], 0u);
    ASSERT_NE(problem, nullptr) << c.name;
    EXPECT_STREQ(problem, c.reason);
  }
  // One byte less is read: the song's offset and size fit.
  std::filesystem::resize_file("large.znk", (std::uintmax_t{1} << 31) - 1);
  Package p;
  std::strcpy(p.fileName, "large.znk");
  const char* problem = "not set";
  EXPECT_EQ(readPackage(p, frame.pixels, &problem), 0x7FFFFFFF - 20);
  EXPECT_EQ(problem, nullptr);
  ASSERT_EQ(p.songCount, 1);
  EXPECT_EQ(p.songOffset[0], 20);
}

TEST(PackageWriter, WritesWhatTheReaderReads) {
  TemporaryFolder folder;
  PackageContents contents;
  contents.songs.push_back({SIDP, std::vector<std::uint8_t>(33, 1)});
  contents.songs.push_back({ITR2, std::vector<std::uint8_t>(5000, 2)});
  contents.texts.push_back({1, bytesOf("credits")});
  contents.picture = solidPicture(0x00123456);
  ASSERT_TRUE(writePackageFile("out.znk", contents));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
  Package p;
  std::strcpy(p.fileName, "out.znk");
  EXPECT_EQ(readPackage(p, frame.pixels), 5000);
  ASSERT_EQ(p.songCount, 2);
  EXPECT_EQ(p.songKind[0], SIDP);
  EXPECT_EQ(p.songKind[1], ITR2);
  const auto file = readFile("out.znk");
  EXPECT_EQ(file[static_cast<std::size_t>(p.songOffset[1])], 2);
  std::vector<PackageChunk> chunks;
  ASSERT_TRUE(listChunks("out.znk", chunks));
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[2].type, PackageChunk::Text);
  EXPECT_EQ(chunks[2].identifier, 1);
  EXPECT_EQ(chunks[3].type, PackageChunk::Picture);
  EXPECT_EQ(chunks[3].width, 256);
}

}  // namespace

// Reading package files: the chunk scan, the song table, the picture and the groove rings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>

#include "data/package.h"
#include "support/fixtures.h"

namespace {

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
  r.largest = readPackage(r.package);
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

// A file whose sizes send the scan backwards must still end.
TEST(PackageReader, ScanAlwaysMovesForward) {
  TemporaryFolder folder;
  std::vector<std::uint8_t> file;
  for (int i = 0; i < 3; ++i) {
    const auto back = concat({bytesOf("TEXT"), le32(0), le32(0), le32(0), le32(static_cast<std::uint32_t>(-40))});
    file.insert(file.end(), back.begin(), back.end());
  }
  const auto picture = concat({bytesOf("SPRT"), le32(0), le32(0), le32(static_cast<std::uint32_t>(-100)), le32(100), le32(0)});
  file.insert(file.end(), picture.begin(), picture.end());
  EXPECT_EQ(readBytes(file).package.songCount, 0);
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

// The rings, pixel for pixel: each written pixel's shade follows the sine of its angle.
std::set<std::pair<int, int>> expectedRing(float r, std::vector<std::uint8_t>* shade) {
  std::set<std::pair<int, int>> pixels;
  for (float a = 0.0f; a < 6.283185307179586; a += 0.001f) {
    const int x = static_cast<int>(std::sin(a) * r + 127.5);
    const int y = static_cast<int>(std::cos(a) * r + 127.5);
    pixels.insert({x, y});
    (*shade)[static_cast<std::size_t>(y * 256 + x)] = static_cast<std::uint8_t>(static_cast<int>(std::sin(a) * 32 + 32));
  }
  return pixels;
}

TEST(PackageReader, GroovesSplitTheBandByTheSongCount) {
  TemporaryFolder folder;
  const std::vector<std::vector<float>> radii = {{}, {}, {87.5f}, {75.0f, 100.0f}, {68.75f, 87.5f, 106.25f}};
  for (int n = 0; n <= 4; ++n) {
    PackageContents contents = simplePackage(n, 0xAB000000u);
    const Read r = readBytes(buildPackage(contents));
    std::vector<std::uint8_t> shade(256 * 256, 0);
    std::set<std::pair<int, int>> ring;
    for (float radius : radii[static_cast<std::size_t>(n)]) {
      const auto one = expectedRing(radius, &shade);
      ring.insert(one.begin(), one.end());
    }
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const std::uint32_t pixel = r.package.picture.pixels[static_cast<std::size_t>(y * 256 + x)];
        const std::uint8_t v = shade[static_cast<std::size_t>(y * 256 + x)];
        // The fourth byte is kept; blue, green and red take the shade.
        const std::uint32_t expected = ring.count({x, y}) ? (0xAB000000u | v << 16 | v << 8 | v) : 0xAB000000u;
        ASSERT_EQ(pixel, expected) << n << " songs at " << x << "," << y;
      }
  }
}

// What cannot be read gives an empty package with a blank picture, and says why; nothing waits for
// a FIFO's writer. A file larger than 2 GiB is refused: its offsets would not fit the song table.
TEST(PackageReader, WhatCannotBeReadGivesAnEmptyPackageAndTheReason) {
  TemporaryFolder folder;
  // One song that fills the file, sparse so that it costs no disk.
  writeFile("large.znk", concat({bytesOf("PTR2"), le32(0), le32(0), le32(0), le32(0x7FFFFFFF - 20)}));
  std::filesystem::resize_file("large.znk", std::uintmax_t{1} << 31);
  std::filesystem::create_directory("folder.znk");
  ASSERT_EQ(mkfifo("fifo.znk", 0600), 0);
  const struct Case {
    const char* name;
    const char* reason;
  } cases[] = {{"absent.znk", "No such file or directory"},
               {"folder.znk", "a folder, not a file"},
               {"fifo.znk", "a FIFO, not a file"},
               {"large.znk", "2147483648 bytes, more than the 2 GiB a package can address"}};
  for (const Case& c : cases) {
    Package p;
    std::strcpy(p.fileName, c.name);
    const char* problem = nullptr;
    EXPECT_EQ(readPackage(p, &problem), 0) << c.name;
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
  EXPECT_EQ(readPackage(p, &problem), 0x7FFFFFFF - 20);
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
  EXPECT_EQ(readPackage(p), 5000);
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

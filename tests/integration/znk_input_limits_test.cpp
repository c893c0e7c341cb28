// What znk does with inputs that ask too much or that a script must still read, run as the built tool:
// a PNG whose header claims a huge picture, `list --json` on files it refuses, and `web-index` on a
// folder whose name starts with '-'.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "png_io.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string media = ZUNK_MEDIA_DIR;

void putChunk(Bytes& png, const char* type, const Bytes& data) {
  const std::uint32_t size = static_cast<std::uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(size >> shift));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  const auto crc = static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(crc >> shift));
}

// A whole, valid black PNG of one bit per pixel: a picture of millions of pixels in a few kilobytes.
Bytes blackPng(std::uint32_t width, std::uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
  header.insert(header.end(), {1, 0, 0, 0, 0});  // 1 bit, grey, deflate, no filter, not interlaced
  putChunk(png, "IHDR", header);
  const Bytes row((width + 7) / 8 + 1, 0);  // filter byte 0, then the row's bits
  Bytes compressed(1 << 20);
  z_stream z{};
  deflateInit(&z, 9);
  Bytes idat;
  for (std::uint32_t y = 0; y <= height; ++y) {
    z.next_in = const_cast<Bytef*>(row.data());
    z.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
    do {
      z.next_out = compressed.data();
      z.avail_out = static_cast<uInt>(compressed.size());
      deflate(&z, y < height ? Z_NO_FLUSH : Z_FINISH);
      idat.insert(idat.end(), compressed.data(), z.next_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  putChunk(png, "IDAT", idat);
  putChunk(png, "IEND", {});
  return png;
}

TEST(ZnkInputLimits, APictureTooLargeIsRefusedFromItsHeader) {
  TemporaryFolder folder;
  fs::copy_file(media + "/horizon.mod", "horizon.mod");
  struct Case {
    std::uint32_t width, height;
    std::string error;  // the start of stderr; empty: packed
  } cases[] = {
      {8192, 8192, "znk: label.png: 8192 x 8192 pixels, more than the 16777216 a picture may have\n"},
      {4097, 4096, "znk: label.png: 4097 x 4096 pixels, more than the 16777216 a picture may have\n"},
      {16384, 1, "znk: label.png: not a readable PNG file: "},  // in libpng's words
      {8192, 16, ""},  // the side's limit and few pixels: cropped to its middle and scaled
      {300, 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    writeFile("label.png", blackPng(c.width, c.height));
    const ProgramResult r = znk({"-q", "create", "--force", "out.znk", "-p", "label.png", "horizon.mod"});
    EXPECT_EQ(r.err.substr(0, c.error.empty() ? std::string::npos : c.error.size()), c.error);
    EXPECT_EQ(r.status, c.error.empty() ? 0 : 1);
    EXPECT_EQ(fileExists("out.znk"), c.error.empty());
    fs::remove("out.znk");
  }
}

// Found by fuzzing: a 2 x 2 picture whose text chunk claims 2 GB, in a file of 71 bytes. libpng
// allocated and cleared the whole chunk before it found the file cut short (its chunk size limit
// only warns), 2 GB of memory for nothing. Ancillary chunks are skipped now.
TEST(ZnkInputLimits, AChunkThatClaimsGigabytesIsNotRead) {
#ifdef _WIN32
  GTEST_SKIP() << "a child's peak memory is read with getrusage";
#else
  TemporaryFolder folder;
  fs::copy_file(media + "/horizon.mod", "horizon.mod");
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  putChunk(png, "IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0});
  const Bytes claim = {0x7F, 0x00, 0x00, 0x0D, 't', 'E', 'X', 't', 'T', 'i', 't', 'l', 'e', 0};  // a length, then 6 bytes
  png.insert(png.end(), claim.begin(), claim.end());
  writeFile("label.png", png);
  const ProgramResult r = znk({"-q", "create", "out.znk", "-p", "label.png", "horizon.mod"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "znk: label.png: not a readable PNG file: the file is cut short\n");
  // The most any child of this test program has used so far; znk at rest needs a few tens of MB.
  rusage children{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(children.ru_maxrss, 1000 * 1024) << "kilobytes";
#endif
}

TEST(ZnkInputLimits, ListJsonAnswersInJsonWhenItRefusesAFile) {
  TemporaryFolder folder;
  writeFile("good.znk", buildPackage(simplePackage(1)));
  writeText("notes.txt", "no chunk in here\n");
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string out;  // stdout: one entry per file named, in order
    std::string err;
  } cases[] = {
      {"a missing file", {"gone.znk"},
       "[\n  {\"fileName\": \"gone.znk\", \"error\": \"cannot open: No such file or directory\"}\n]\n",
       "znk: gone.znk: cannot open: No such file or directory\n"},
      {"no package", {"notes.txt"}, "[\n  {\"fileName\": \"notes.txt\", \"error\": \"no chunk found: not a package\"}\n]\n",
       "znk: notes.txt: no chunk found: not a package\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = {"list", "--json"};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    const ProgramResult r = znk(arguments);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // A package between two refusals keeps its place and its usual object.
  ProgramResult r = znk({"list", "--json", "gone.znk", "good.znk", "notes.txt"});
  EXPECT_EQ(r.status, 1);
  const std::string first = "[\n  {\"fileName\": \"gone.znk\", \"error\": \"cannot open: No such file or directory\"},\n";
  const std::string last = "},\n  {\"fileName\": \"notes.txt\", \"error\": \"no chunk found: not a package\"}\n]\n";
  EXPECT_EQ(r.out.find(first + "  {\"fileName\": \"good.znk\", \"songCount\": 1, \"songs\": [{\"tag\": \"PTR2\""), 0u)
      << r.out;
  EXPECT_EQ(r.out.rfind(last), r.out.size() - last.size()) << r.out;
  EXPECT_EQ(r.err, "znk: gone.znk: cannot open: No such file or directory\nznk: notes.txt: no chunk found: not a package\n");

  // Without --json an unreadable file still stops the listing before anything is printed.
  r = znk({"list", "good.znk", "gone.znk"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
}

TEST(ZnkInputLimits, WebIndexTakesOptionsAsTheOtherCommandsDo) {
  TemporaryFolder folder;
  fs::create_directory("-disk");
  writeFile("-disk/system.dat", makeSkin());
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  } cases[] = {
      {{"web-index", "--", "-disk"}, 0, ""},
      {{"web-index", "./-disk"}, 0, ""},
      {{"web-index", "-q", "--", "-disk"}, 0, ""},
      {{"web-index", "-disk"}, 2, "znk: web-index: unknown option '-d' (znk web-index --help lists them)\n"},
      {{"web-index", "--", "-disk", "more"}, 1, "znk: web-index: name the disk's folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    fs::remove("-disk/index.json");
    const ProgramResult r = znk(c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(fileExists("-disk/index.json"), c.status == 0);
  }
  const ProgramResult help = znk({"web-index", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.find("usage: znk web-index"), 0u);
}

}  // namespace

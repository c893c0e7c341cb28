// znk create, list and extract, run as the built tool: real songs in and out byte for byte, the
// label fitted and keyed, and the failures that must leave no file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "data/package.h"
#include "png_io.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string media = ZUNK_MEDIA_DIR;
// One song each of three kinds: MOD, IT and SID. They are built from media, which must stay above
// them, as globals of one file are initialized in order.
const std::string horizon = media + "/horizon.mod", bigmarch = media + "/bigmarch.it", consult = media + "/consult.sid";

// The members stand in the order of a pixel's bytes in PngImage::rgba. It stays an aggregate so
// that tests can write a colour as {10, 20, 30, 255}.
struct Rgba {
  std::uint8_t r, g, b, a;
};

PngImage solidImage(int width, int height, Rgba colour) {
  PngImage image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {colour.r, colour.g, colour.b, colour.a});
  return image;
}

// Rows follow each other without padding, 4 bytes a pixel: in a picture 256 wide, (1, 0) starts at
// byte 4 and (0, 1) at byte 1024. x and y must lie inside the picture, as nothing checks them.
void setPixel(PngImage& image, int x, int y, Rgba colour) {
  std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  p[3] = colour.a;
}

Rgba pixelAt(const PngImage& image, int x, int y) {
  const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// With the operator below, this lets EXPECT_EQ compare colours and print them when they differ.
bool operator==(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
std::ostream& operator<<(std::ostream& out, Rgba c) {
  // The casts matter: a std::uint8_t would be written as a character, not as a number.
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// ASSERT_TRUE leaves only this helper, so after a failure the calling test is marked as failed but
// runs on.
void writePng(const std::string& path, const PngImage& image) {
  std::string error;
  ASSERT_TRUE(pngWrite(path, image, PngChannels::Rgba, error)) << error;
}

PngImage readPng(const std::string& path) {
  PngImage image;
  std::string error;
  // EXPECT_TRUE, because the ASSERT macros need a function that returns void. After a failure the
  // caller gets the image as pngRead left it, so a test should check its size before reading
  // pixels.
  EXPECT_TRUE(pngRead(path, image, error)) << path << ": " << error;
  return image;
}

// The package's stored picture, as the file holds it (the reader's copy has grooves drawn in).
std::vector<std::uint32_t> storedPicture(const std::string& package) {
  // The chunk list says where each body lies, and the pixels are then copied out of the raw file.
  // Without a picture chunk the result is empty, so callers that index it should check the size
  // first.
  std::vector<PackageChunk> chunks;
  EXPECT_TRUE(listChunks(package.c_str(), chunks));
  const Bytes file = readFile(package);
  std::vector<std::uint32_t> pixels;
  for (const PackageChunk& c : chunks) {
    if (c.type != PackageChunk::Picture) continue;
    pixels.assign(static_cast<std::size_t>(c.width * c.height), 0);
    // Each pixel becomes a 32-bit word in the machine's own byte order; the tests compare with
    // 0x00RRGGBB values, which suit a little-endian machine. memcpy is used because the body's
    // offset need not be aligned for such words.
    std::memcpy(pixels.data(), file.data() + c.bodyOffset, pixels.size() * 4);
  }
  return pixels;
}

class ZnkPackage : public ::testing::Test {
 protected:
  TemporaryFolder folder;
};

TEST_F(ZnkPackage, CreateListExtractGivesBackTheSongsAndTexts) {
  PngImage label = solidImage(256, 256, {10, 20, 30, 255});
  // The grey is there to be lost: below half alpha a pixel becomes the key, and extract gives it
  // back as red with alpha 0.
  setPixel(label, 0, 0, {99, 99, 99, 0});     // transparent
  setPixel(label, 1, 0, {255, 0, 0, 255});    // opaque pure red: nudged so it stays visible
  writePng("label.png", label);
  writeFile("credits.txt", Bytes{'b', 'y', ' ', 'u', 's', '\n'});
  // 3000 bytes against the 6 of credits.txt, so the sizes in the listing tell the two texts apart.
  writeFile("licence.txt", Bytes(3000, 'L'));

  // The texts stand between the songs on purpose: an option and its value must not shift the
  // numbering of the songs around them.
  const ProgramResult created =
      znk({"create", "disk.znk", "--picture", "label.png", horizon, "--text", "credits.txt", bigmarch, consult,
           "--text", "licence.txt"});
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_NE(created.out.find("used as it is"), std::string::npos) << created.out;
  EXPECT_NE(created.out.find("1 opaque pure red pixel made 0xFE0000"), std::string::npos) << created.out;

  const ProgramResult listed = znk({"list", "--json", "disk.znk"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // Each fragment is looked for on its own, so this checks that it is present, not in which order.
  // The closing brace after a size keeps 6 from matching a longer number.
  for (const char* expected : {"\"songCount\": 3", "\"songKind\": 3", "\"songKind\": 2", "\"songKind\": 4",
                               "\"title\": \"beyond the horizon\"", "\"title\": \"The big march in space\"",
                               "\"title\": \"The Consultant\"", "\"size\": 6}", "\"size\": 3000}"})
    EXPECT_NE(listed.out.find(expected), std::string::npos) << expected << " in " << listed.out;

  const ProgramResult extracted = znk({"extract", "disk.znk", "out"});
  ASSERT_EQ(extracted.status, 0) << extracted.err;
  // The name is the song's index from 0, its title with spaces turned into '-', and the ending of
  // its format.
  EXPECT_EQ(readFile("out/00-beyond-the-horizon.mod"), readFile(horizon));
  EXPECT_EQ(readFile("out/01-The-big-march-in-space.it"), readFile(bigmarch));
  EXPECT_EQ(readFile("out/02-The-Consultant.sid"), readFile(consult));
  // Neither text named a song, so both carry the 00 of song 0; the last number counts the texts.
  EXPECT_EQ(readFile("out/00-text-0.txt"), readFile("credits.txt"));
  EXPECT_EQ(readFile("out/00-text-1.txt"), readFile("licence.txt"));
  const PngImage picture = readPng("out/picture.png");
  ASSERT_EQ(picture.width, 256);
  EXPECT_EQ(pixelAt(picture, 0, 0), (Rgba{255, 0, 0, 0}));
  // Pure red is the key's colour, so an opaque red pixel is stored one step darker: 255 becomes
  // 254 and its alpha stays 255.
  EXPECT_EQ(pixelAt(picture, 1, 0), (Rgba{254, 0, 0, 255}));
  EXPECT_EQ(pixelAt(picture, 2, 0), (Rgba{10, 20, 30, 255}));

  // What extract gives back makes the same package again.
  const ProgramResult again = znk({"create", "again.znk", "--picture", "out/picture.png", "out/00-beyond-the-horizon.mod",
                                   "--text", "out/00-text-0.txt", "out/01-The-big-march-in-space.it",
                                   "out/02-The-Consultant.sid", "--text", "out/00-text-1.txt"});
  ASSERT_EQ(again.status, 0) << again.err;
  // Equal bytes are possible because the label's changes settle after one pass: 254 is no longer
  // pure red, so it is not nudged again, and the transparent pixel becomes the same key once more.
  EXPECT_EQ(readFile("again.znk"), readFile("disk.znk"));
}

// A text without N: belongs to song 0; N:FILE to song N, written after that song's chunk; list and
// extract say which song each text belongs to.
TEST_F(ZnkPackage, EachTextBelongsToTheSongItNames) {
  writePng("label.png", solidImage(256, 256, {1, 2, 3, 255}));
  // One byte here and two in b.txt, so the sizes that list prints show which text is which.
  writeFile("a.txt", Bytes{'a'});
  writeFile("b.txt", Bytes{'b', 'b'});
  // Song indices follow the operands: horizon is 0, consult 1 and bigmarch 2. The text for song 2
  // is named first, before any song, so the file's order cannot come from the command line.
  const ProgramResult created =
      znk({"create", "p.znk", "--picture", "label.png", "--text", "2:b.txt", "-t", "a.txt", horizon, consult, bigmarch});
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_NE(created.out.find("  text for song 2  b.txt  2 bytes\n"), std::string::npos) << created.out;
  std::vector<PackageChunk> chunks;
  ASSERT_TRUE(listChunks("p.znk", chunks));
  std::vector<std::string> order;
  for (const PackageChunk& c : chunks)
    order.push_back(std::string(c.tag) + (c.type == PackageChunk::Text ? ":" + std::to_string(c.identifier) : ""));
  // Each text follows its song's chunk, and the picture comes last. Only texts show their
  // identifier, which is the index of their song.
  EXPECT_EQ(order, (std::vector<std::string>{"PTR2", "TEXT:0", "SIDP", "ITR2", "TEXT:2", "SPRT"}));

  const ProgramResult listed = znk({"list", "p.znk"});
  // Texts are numbered by their place in the package: a.txt is text 0 although b.txt was named
  // first.
  EXPECT_NE(listed.out.find("  text 0 for song 0  1 bytes at "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("  text 1 for song 2  2 bytes at "), std::string::npos) << listed.out;
  ASSERT_EQ(znk({"extract", "p.znk", "out"}).status, 0);
  EXPECT_EQ(readFile("out/00-text-0.txt"), readFile("a.txt"));
  EXPECT_EQ(readFile("out/02-text-1.txt"), readFile("b.txt"));

  // Three songs have the indices 0 to 2, so 3 is the first that must be refused.
  const ProgramResult beyond = znk({"create", "q.znk", "--picture", "label.png", "--text", "3:b.txt", horizon, consult, bigmarch});
  EXPECT_EQ(beyond.status, 1);
  EXPECT_EQ(beyond.err, "znk: 3:b.txt: no song 3 to attach the text to; the package has 3 songs, counted from 0\n");
  EXPECT_FALSE(fileExists("q.znk"));
}

// TUNE.sid:N packs the tune with its start-song field set to N, and nothing else changed.
TEST_F(ZnkPackage, ASubsongIsChosenByRewritingTheStartSong) {
  writePng("label.png", solidImage(256, 256, {1, 2, 3, 255}));
  Bytes tune = readFile(consult);
  // PSID header fields are big-endian and the number of songs is the 16-bit field at 0x0E, so this
  // is its low byte. The tune has one subsong as it comes, which leaves the high byte 0.
  tune[0x0F] = 5;  // five subsongs, the first the start song
  writeFile("five.sid", tune);
  // The tune is named first so that its chunk is chunks[0] below.
  const ProgramResult created = znk({"create", "p.znk", "--picture", "label.png", "five.sid:3", horizon});
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_NE(created.out.find("five.sid  The Consultant  plays subsong 3 of 5 (start-song field rewritten from 1)"),
            std::string::npos)
      << created.out;
  std::vector<PackageChunk> chunks;
  ASSERT_TRUE(listChunks("p.znk", chunks));
  const Bytes package = readFile("p.znk");
  // The chunk's body alone, cut out of the package by its offset and size.
  const Bytes packed(package.begin() + chunks[0].bodyOffset, package.begin() + chunks[0].bodyOffset + chunks[0].size);
  ASSERT_EQ(packed.size(), tune.size());
  EXPECT_EQ(packed[0x10], 0);
  // The start song is the big-endian field at 0x10 and 0x11, so subsong 3 is stored as 0, 3.
  EXPECT_EQ(packed[0x11], 3);
  Bytes rest = packed;
  // Undoing the one expected change must give five.sid again; any other altered byte would show in
  // the comparison.
  rest[0x11] = 1;
  EXPECT_EQ(rest, tune);  // every other byte as it was

  EXPECT_NE(znk({"list", "p.znk"}).out.find("subsong 3 of 5 plays"), std::string::npos);
  ASSERT_EQ(znk({"extract", "p.znk", "out"}).status, 0);
  // extract gives the rewritten tune, not the original five.sid: the choice of a subsong is kept
  // in the tune itself.
  EXPECT_EQ(readFile("out/00-The-Consultant.sid"), packed);  // as packed

  // 6 is a valid number but beyond this tune's 5 subsongs, while 0, -1, +2 and nothing at all are
  // refused as numbers. With gone.sid:-1 both parts are wrong, and the missing file is what gets
  // reported. The last case gives a subsong to a module.
  struct Case {
    std::string song, error;
  } cases[] = {
      {"five.sid:6", "znk: five.sid:6: the tune has 5 subsongs, counted from 1\n"},
      {"five.sid:0", "znk: five.sid:0: the subsong must be a number from 1 to 65535\n"},
      {"five.sid:-1", "znk: five.sid:-1: the subsong must be a number from 1 to 65535\n"},
      {"five.sid:+2", "znk: five.sid:+2: the subsong must be a number from 1 to 65535\n"},
      {"five.sid:", "znk: five.sid:: the subsong must be a number from 1 to 65535\n"},
      {"gone.sid:-1", "znk: gone.sid:-1: cannot open: No such file or directory\n"},
      {horizon + ":1", "znk: " + horizon + ":1: a subsong can be chosen for SID tunes only; " + horizon + " is a MOD module\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = znk({"create", "q.znk", "--picture", "label.png", c.song});
    EXPECT_EQ(r.status, 1) << c.song;
    EXPECT_EQ(r.err, c.error);
    EXPECT_FALSE(fileExists("q.znk"));
  }
}

// Titles come through libopenmpt and libsidplay1 as UTF-8: a MOD's and an XM's title bytes in
// ISO 8859-1, a SID tune's author in ISO 8859-1 as PSID headers hold them.
TEST_F(ZnkPackage, TitlesAreShownInUtf8) {
  writePng("label.png", solidImage(256, 256, {1, 2, 3, 255}));
  Bytes mod = readFile(horizon), xm = readFile(media + "/mario.xm"), sid = readFile(consult);
  // 0xE9 is an e with an acute accent in ISO 8859-1; in UTF-8 it must come out as the two bytes C3
  // A9.
  Bytes cafe{'C', 'a', 'f', 0xE9};
  // The zeros wipe what would remain of the longer old title after these four bytes.
  cafe.resize(20, 0);  // the whole title field of either format
  std::copy(cafe.begin(), cafe.end(), mod.begin());
  // A MOD file begins with its title, while an XM file has 17 bytes of identification text before
  // it.
  std::copy(cafe.begin(), cafe.end(), xm.begin() + 17);
  const Bytes author{'L', 'a', 's', 's', 'e', ' ', 0xD6, 0xF6, 'r', 'n', 'i', 0};
  // 0x36 is where the PSID header's author field starts. The zero at the end of the new text
  // terminates it, so leftover bytes of the old name are not shown.
  std::copy(author.begin(), author.end(), sid.begin() + 0x36);
  writeFile("cafe.mod", mod);
  writeFile("cafe.xm", xm);
  writeFile("author.sid", sid);
  ASSERT_EQ(znk({"create", "p.znk", "--picture", "label.png", "cafe.mod", "cafe.xm", "author.sid"}).status, 0);
  const ProgramResult listed = znk({"list", "--json", "p.znk"});
  for (const char* expected : {"\"songOffset\": 20, \"title\": \"Caf\xC3\xA9\"}", "\"songOffset\": 143068, \"title\": \"Caf\xC3\xA9\"}",
                               "\"author\": \"Lasse \xC3\x96\xC3\xB6rni\"", "\"released\": \"2002 Covert Bitops\"",
                               "\"subsongs\": 1, \"startSong\": 1"})
    EXPECT_NE(listed.out.find(expected), std::string::npos) << expected << " in " << listed.out;
  // The plain listing is a separate output from the JSON one, so its encoding is checked as well.
  const ProgramResult text = znk({"list", "p.znk"});
  EXPECT_NE(text.out.find("  Caf\xC3\xA9\n"), std::string::npos) << text.out;
}

TEST_F(ZnkPackage, AFileWithoutChunksIsNoPackage) {
  writeFile("notes.znk", Bytes{'j', 'u', 's', 't', ' ', 'n', 'o', 't', 'e', 's'});
  const ProgramResult r = znk({"list", "notes.znk"});
  EXPECT_EQ(r.status, 1);
  // Nothing may reach stdout, not even a heading: a refused file is reported on stderr alone.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "znk: notes.znk: no chunk found: not a package\n");
}

// Four quadrants of a square picture stay quadrants; the centre of a wide or tall one is what shows.
TEST_F(ZnkPackage, TheLabelIsScaledOrCroppedToTheCentre) {
  // Both colours are opaque and neither is pure red, so the key and the red nudge play no part
  // here.
  const Rgba centre{0, 200, 0, 255}, side{0, 0, 200, 255};
  struct Case {
    const char* name;
    int width, height;
    const char* how;
  } cases[] = {
      {"small square", 128, 128, "scaled from 128 x 128 to 256 x 256"},
      {"large square", 1024, 1024, "scaled from 1024 x 1024 to 256 x 256"},
      {"wide", 600, 300, "cropped from 600 x 300 to its centre 300 x 300 and scaled to 256 x 256"},
      {"tall", 256, 400, "cropped from 256 x 400 to its centre 256 x 256"},
  };
  for (const Case& c : cases) {
    PngImage image = solidImage(c.width, c.height, side);
    const bool square = c.width == c.height;
    // The largest centred square. For 600 x 300 s is 300, left 150 and top 0; for 256 x 400 s is
    // 256, left 0 and top 72.
    const int s = std::min(c.width, c.height), left = (c.width - s) / 2, top = (c.height - s) / 2;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool inCentre = x >= left && x < left + s && y >= top && y < top + s;
        // A square picture gets the centre colour in its upper left and lower right quadrants, so
        // a flip or a wrong scale shows. Any other picture gets it exactly where the crop should
        // fall, so a shifted crop brings in the side colour.
        const bool marked = square ? (x < c.width / 2) == (y < c.height / 2) : inCentre;
        if (marked) setPixel(image, x, y, centre);
      }
    writePng("label.png", image);
    // --force, as p.znk is still there from the case before.
    const ProgramResult r = znk({"create", "--force", "p.znk", "--picture", "label.png", horizon});
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_NE(r.out.find(c.how), std::string::npos) << c.name << ": " << r.out;
    const std::vector<std::uint32_t> pixels = storedPicture("p.znk");
    ASSERT_EQ(pixels.size(), 256u * 256u) << c.name;
    // 200 is 0xC8, here in the green or the blue byte; the top byte of a stored pixel is 0.
    const std::uint32_t green = 0x0000C800, blue = 0x000000C8;
    // Every fifth pixel is enough and keeps the loop short. The samples nearest to the seam at 128
    // are 125 and 130, so both sides of it are looked at.
    for (int y = 0; y < 256; y += 5)
      for (int x = 0; x < 256; x += 5) {
        // || binds tighter than ?:, so a cropped picture must be green all over and only a square
        // one is judged by quadrant.
        const std::uint32_t want = !square || (x < 128) == (y < 128) ? green : blue;
        ASSERT_EQ(pixels[static_cast<std::size_t>(y * 256 + x)], want) << c.name << " at " << x << ", " << y;
      }
  }
}

// Transparency at the label's edge: alpha below half is the key, the rest keeps its colour.
TEST_F(ZnkPackage, AlphaBelowHalfBecomesTheKey) {
  PngImage image = solidImage(256, 256, {40, 50, 60, 255});
  // 127 and 128 are the two sides of the limit: the first becomes the key, the second counts as
  // opaque.
  setPixel(image, 0, 0, {40, 50, 60, 127});
  setPixel(image, 1, 0, {40, 50, 60, 128});
  writePng("label.png", image);
  ASSERT_EQ(znk({"create", "p.znk", "--picture", "label.png", horizon}).status, 0);
  const std::vector<std::uint32_t> pixels = storedPicture("p.znk");
  EXPECT_EQ(pixels[0], 0x00FF0000u);
  // 40, 50 and 60 are 0x28, 0x32 and 0x3C. The alpha of 128 only decides between key and colour;
  // it neither darkens the pixel nor is stored with it.
  EXPECT_EQ(pixels[1], 0x0028323Cu);
}

TEST_F(ZnkPackage, FailuresNameTheFileAndWriteNothing) {
  writePng("label.png", solidImage(64, 64, {1, 2, 3, 255}));
  writeFile("notes.txt", Bytes{'n', 'o', 't', 'e', 's'});
  Bytes brokenTune = readFile(consult);
  // The file's opening letters are kept, so it is still taken for a PSID tune and fails at the
  // player, by another path than notes.txt.
  brokenTune[5] = 9;  // PSID version 9, which no player knows
  writeFile("broken.sid", brokenTune);
  // Stands for a package from an earlier run: a forced create that fails must leave it whole.
  writeFile("keep.znk", Bytes{'o', 'l', 'd'});
  ASSERT_EQ(znk({"create", "packed.znk", "--picture", "label.png", horizon}).status, 0);
  std::filesystem::create_directory("out");
  // One of the names that extracting packed.znk would write. Its presence must stop the whole
  // extract, so that picture.png does not appear either.
  writeFile("out/00-beyond-the-horizon.mod", Bytes{'m', 'i', 'n', 'e'});

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
    // A file or folder that the failed command would have made; empty when there is none to look
    // for, as with keep.znk, whose bytes are compared after the loop.
    std::string mustNotExist;
  } cases[] = {
      {"non-music song", {"create", "new.znk", "--picture", "label.png", horizon, "notes.txt"},
       "znk: notes.txt: not a song znk can pack", "new.znk"},
      {"missing song", {"create", "new.znk", "--picture", "label.png", "gone.mod"},
       "znk: gone.mod: cannot open: No such file or directory", "new.znk"},
      {"broken tune", {"create", "new.znk", "--picture", "label.png", "broken.sid"},
       "znk: broken.sid: a PSID tune the player cannot play", "new.znk"},
      {"missing picture", {"create", "new.znk", "--picture", "gone.png", horizon},
       "znk: gone.png: cannot open: No such file or directory", "new.znk"},
      {"picture no PNG", {"create", "new.znk", "--picture", "notes.txt", horizon}, "znk: notes.txt: not a PNG file",
       "new.znk"},
      {"no picture", {"create", "new.znk", horizon}, "znk: new.znk: --picture LABEL.png is required", "new.znk"},
      {"missing text", {"create", "new.znk", "--picture", "label.png", "--text", "gone.txt", horizon},
       "znk: gone.txt: cannot open", "new.znk"},
      {"no songs", {"create", "new.znk", "--picture", "label.png"}, "znk: new.znk: name at least one song", "new.znk"},
      {"missing package", {"extract", "gone.znk", "fresh"}, "znk: gone.znk: cannot open", "fresh"},
      {"existing file", {"extract", "packed.znk", "out"}, "znk: out/00-beyond-the-horizon.mod: exists already",
       "out/picture.png"},
      {"failed over an old package", {"create", "--force", "keep.znk", "--picture", "label.png", "notes.txt"},
       "znk: notes.txt: not a song", ""},
  };
  // Many cases share the name new.znk, which works because no case may create it; the first that
  // did would also fail the checks of those after it.
  for (const Case& c : cases) {
    const ProgramResult r = znk(c.arguments);
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_EQ(withForwardSlashes(r.err).find(c.error), 0u) << c.name << ": " << r.err;
    // Exactly one line: a failure is told once, without a usage text or a second message after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    if (!c.mustNotExist.empty()) {
      EXPECT_FALSE(fileExists(c.mustNotExist)) << c.name;
    }
  }
  EXPECT_EQ(readFile("keep.znk"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(readFile("out/00-beyond-the-horizon.mod"), (Bytes{'m', 'i', 'n', 'e'}));
  // Looks at the top folder only, where the create commands write; the iterator does not go down
  // into out.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();

  // The same extract as the refused case, now with --force, which shows that the existing file was
  // the only obstacle.
  const ProgramResult forced = znk({"extract", "--force", "packed.znk", "out"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(readFile("out/00-beyond-the-horizon.mod"), readFile(horizon));
}

}  // namespace

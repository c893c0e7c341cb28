// The disk manifest's reader: TOML as any TOML tool reads it, each input with the disk it makes or
// the error with its place (FILE:LINE:COLUMN, counted from 1 as editors count them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <string>
#include <vector>

#include "znk/manifest.h"

namespace {

using Strings = std::vector<std::string>;

// What a test expects of one package. The tables fill it by position, so where, file and label
// must stay in this order: all three are strings, and a swap would still compile.
struct Package {
  std::string where, file, label;
  // texts is optional in the manifest: a package without the key and one with texts = [] are both
  // expected to give an empty list.
  Strings songs, texts;
};

struct DiskCase {
  const char* name;
  // A std::string rather than a char pointer, since some inputs are built at run time, from
  // repeated characters or from a part of another manifest.
  std::string toml;
  std::string skin;
  std::vector<Package> packages;
};

const std::string one = "skin = \"skin/\"\n[[package]]\nfile = \"a\"\nlabel = \"a.png\"\nsongs = [\"a.mod\"]\n";

// Each row gives the TOML, then the skin and the packages it must make. In the multi-line case,
// TOML drops a line break right after the opening quotes, so file is "a"; a backslash at the end
// of a line swallows the break and the blanks after it, so the song is "a.mod".
const DiskCase diskCases[] = {
    {"the plain form", one, "skin/", {{"disk.toml:2:1", "a", "a.png", {"a.mod"}, {}}}},
    {"literal strings keep backslashes",
     "skin = 'C:\\skins\\deck.dat'\n[[package]]\nfile = 'a'\nlabel = 'a.png'\nsongs = ['a.sid:2']\n",
     "C:\\skins\\deck.dat", {{"disk.toml:2:1", "a", "a.png", {"a.sid:2"}, {}}}},
    {"arrays over lines, with comments and a trailing comma",
     "skin = \"s\"  # the deck\n[[package]]\nfile = \"a\"\nlabel = \"a.png\"\nsongs = [\n  \"1.mod\",  # first\n"
     "  # between\n  \"2.xm\",\n]\ntexts = [ \"c.txt\" , \"1:n.txt\" ]\n",
     "s", {{"disk.toml:2:1", "a", "a.png", {"1.mod", "2.xm"}, {"c.txt", "1:n.txt"}}}},
    {"an inline array of inline tables",
     "skin = \"s\"\npackage = [\n  { file = \"a\", label = \"a.png\", songs = [\"a.mod\"] },\n"
     "  { file = \"b\", label = \"b.png\", songs = [\"b.it\"], texts = [] },\n]\n",
     "s", {{"disk.toml:3:3", "a", "a.png", {"a.mod"}, {}}, {"disk.toml:4:3", "b", "b.png", {"b.it"}, {}}}},
    {"multi-line strings, basic and literal",
     "skin = '''s'''\n[[package]]\nfile = \"\"\"\na\"\"\"\nlabel = '''a.png'''\nsongs = [\"\"\"a\\\n   .mod\"\"\"]\n",
     "s", {{"disk.toml:2:1", "a", "a.png", {"a.mod"}, {}}}},
    {"quoted keys, escapes and keys in any order",
     "\"skin\" = \"s\"\n[[package]]\nsongs = [\"caf\\u00e9.mod\", \"\\U0001F3B5.xm\"]\n'label' = \"a.png\"\nfile = \"a\"\n",
     "s", {{"disk.toml:2:1", "a", "a.png", {"caf\xC3\xA9.mod", "\xF0\x9F\x8E\xB5.xm"}, {}}}},
    {"CR LF line ends and a byte order mark",
     "\xEF\xBB\xBFskin = \"s\"\r\n[[package]]\r\nfile = \"a\"\r\nlabel = \"a.png\"\r\nsongs = [\"a.mod\"]\r\n",
     "s", {{"disk.toml:2:1", "a", "a.png", {"a.mod"}, {}}}},
    {"packages keep their order",
     "skin = \"s\"\n[[package]]\nfile = \"z\"\nlabel = \"z.png\"\nsongs = [\"z.mod\"]\n\n"
     "[[package]]\nfile = \"a\"\nlabel = \"a.png\"\nsongs = [\"a.mod\"]\n",
     "s", {{"disk.toml:2:1", "z", "z.png", {"z.mod"}, {}}, {"disk.toml:7:1", "a", "a.png", {"a.mod"}, {}}}},
    {"a 10 MB name is read whole", "skin = \"" + std::string(10'000'000, 'x') + "\"\n" + one.substr(one.find('[')),
     std::string(10'000'000, 'x'), {{"disk.toml:2:1", "a", "a.png", {"a.mod"}, {}}}},
};

TEST(Manifest, EachSpellingMakesItsDisk) {
  for (const DiskCase& c : diskCases) {
    Manifest manifest;
    std::string error;
    // ASSERT leaves the whole test at the first manifest that is refused, so the rows after it are
    // not tried.
    ASSERT_TRUE(parseManifest(c.toml, "disk.toml", manifest, error)) << c.name << ": " << error;
    EXPECT_EQ(manifest.skin, c.skin) << c.name;
    // The sizes must match before the loop, which indexes both lists by the same i.
    ASSERT_EQ(manifest.packages.size(), c.packages.size()) << c.name;
    for (std::size_t i = 0; i < c.packages.size(); ++i) {
      const ManifestPackage& got = manifest.packages[i];
      const Package& want = c.packages[i];
      EXPECT_EQ(got.where, want.where) << c.name;
      EXPECT_EQ(got.file, want.file) << c.name;
      EXPECT_EQ(got.label, want.label) << c.name;
      EXPECT_EQ(got.songs, want.songs) << c.name;
      EXPECT_EQ(got.texts, want.texts) << c.name;
    }
  }
}

struct ErrorCase {
  const char* name;
  std::string toml;
  std::string place;  // the error starts with it
  // Left empty where the wording is not pinned; then only the place is compared, and that some
  // text follows it.
  std::string what;   // and says this after it
};

// Columns point at the exact spot: in songs = ["a.mod", 3] the 3 is the 19th character, hence
// 3:19. A place that ends after the line number leaves the column open. The raw NUL case passes
// its length, 13, because a string made from a plain literal would end at the NUL.
const ErrorCase errorCases[] = {
    {"an unknown key", "skin = \"s\"\ncolour = \"red\"\n", "disk.toml:2:1: ",
     "unknown key 'colour' before the first [[package]] (only skin)"},
    {"an unknown key in a package", one + "colour = \"red\"\n", "disk.toml:6:1: ",
     "unknown key 'colour' in a package (file, label, songs, texts)"},
    {"a single [package] table", "skin = \"s\"\n[package]\nfile = \"a\"\n", "disk.toml:2:2: ",
     "the only table is [[package]] (one for each package, in disk order)"},
    {"a string left open", "skin = \"s\n", "disk.toml:1:10: ", ""},
    {"a key given twice", "skin = \"s\"\nskin = \"t\"\n", "disk.toml:2:8: ", ""},  // at the second value
    {"a package without songs", "skin = \"s\"\n\n[[package]]\nfile = \"a\"\nlabel = \"a.png\"\n", "disk.toml:3:1: ",
     "the package a has no songs = [...]"},
    {"a package without a file", "skin = \"s\"\n[[package]]\nlabel = \"a.png\"\n", "disk.toml:2:1: ",
     "the package has no file = \"...\""},
    {"songs as one string", "skin = \"s\"\n[[package]]\nsongs = \"a.mod\"\n", "disk.toml:3:9: ",
     "songs is a string; it takes an array of strings"},
    {"a number among the songs", "skin = \"s\"\n[[package]]\nsongs = [\"a.mod\", 3]\n", "disk.toml:3:19: ",
     "an item of songs is a integer; it takes a string"},
    {"a dotted key makes a table", "skin = \"s\"\n[[package]]\nfile.name = \"a\"\n", "disk.toml:3:1: ",
     "file is a table; it takes a string"},
    {"an empty label", "skin = \"s\"\n[[package]]\nfile = \"a\"\nlabel = ''\n", "disk.toml:4:9: ", "label is empty"},
    {"no skin", "[[package]]\nfile = \"a\"\nlabel = \"a.png\"\nsongs = [\"a.mod\"]\n", "disk.toml:1:1: ",
     "no skin = \"...\" (a folder of the skin's PNGs, or a system.dat)"},
    {"no package", "skin = \"s\"\n", "disk.toml:1:1: ", "no [[package]]"},
    {"nothing at all", "", "disk.toml:1:1: ", "no skin = \"...\" (a folder of the skin's PNGs, or a system.dat)"},
    {"a NUL escape in a name", "skin = \"s\"\n[[package]]\nfile = \"a\\u0000b\"\n", "disk.toml:3:8: ",
     "file holds a NUL character"},
    {"a raw NUL byte in a string", std::string("skin = \"a\0b\"\n", 13), "disk.toml:1:10: ", ""},
    {"bytes that are not UTF-8", "skin = \"\xC0\xAF\"\n", "disk.toml:1:", ""},
    // Each non-ASCII character where a blank may stand once reached a switch case toml++ marks
    // unreachable (undefined behaviour, found by the fuzzer): é (Latin), ж (Cyrillic), あ (kana),
    // U+FCFF (Arabic), each from a different block of its class table.
    {"e-acute as a bare key", "skin = \"s\"\n\xC3\xA9 = 1\n", "disk.toml:2:1: ", ""},
    {"Cyrillic as a bare key", "skin = \"s\"\n\xD0\xB6 = 1\n", "disk.toml:2:1: ", ""},
    {"kana after a value", "skin = \"s\" \xE3\x81\x82\n", "disk.toml:1:12: ", ""},
    {"U+FCFF first", "\xEF\xB3\xBFpKKKKKKKK'", "disk.toml:1:1: ", ""},
    {"100 000 opening brackets", std::string(100'000, '['), "disk.toml:1:3: ", ""},
    {"arrays nested 100 000 deep", "skin = " + std::string(100'000, '['), "disk.toml:1:", ""},
};

TEST(Manifest, EachFaultIsNamedWithItsPlace) {
  for (const ErrorCase& c : errorCases) {
    Manifest manifest;
    std::string error;
    EXPECT_FALSE(parseManifest(c.toml, "disk.toml", manifest, error)) << c.name;
    // rfind with position 0 can match only at the start of the error, so this is a "starts with"
    // test.
    EXPECT_EQ(error.rfind(c.place, 0), 0u) << c.name << ": " << error;
    if (!c.what.empty()) {
      // substr throws when its start lies past the end. The min turns an error shorter than the
      // place into an empty text, which fails this comparison instead of ending the test with an
      // exception.
      EXPECT_EQ(error.substr(std::min(error.size(), c.place.size())), c.what) << c.name;
    }
    // Strictly longer: an error that is nothing but its place fails. For rows with an empty what,
    // this is the sole check on the message.
    EXPECT_GT(error.size(), c.place.size()) << c.name << ": says what is wrong";
  }
}

// The demo's own manifest, as the build packs it: the disk it describes, package by package.
TEST(Manifest, TheDemoManifestDescribesTheDemoDisk) {
  std::FILE* file = std::fopen(ZUNK_DEMO_MANIFEST, "rb");
  ASSERT_NE(file, nullptr);
  std::string text;
  char block[4096];
  // fread may fill only part of the block, so just the bytes it got are appended: a 5000-byte file
  // comes as 4096, then 904, then 0, which ends the loop.
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, got);
  std::fclose(file);
  Manifest manifest;
  std::string error;
  ASSERT_TRUE(parseManifest(text, "disk.toml", manifest, error)) << error;
  EXPECT_EQ(manifest.skin, "skin/");
  // The loop below indexes up to 3. A change in the number of packages needs this count, the
  // loop's bound and both tables changed together.
  ASSERT_EQ(manifest.packages.size(), 4u);
  // In disk order, and paired with songs by index.
  const char* files[] = {"tracker-classics", "sid-sessions", "deep-cuts", "home-made"};
  const Strings songs[] = {
      {"media/horizon.mod", "media/autonom.s3m", "media/mario.xm", "media/mania.it"},
      {"media/consult.sid", "media/sanction.sid", "media/transylv.sid", "media/sixpack.sid", "media/everlast.sid",
       "media/hypspace.sid"},
      {"media/softbril.mod", "media/trancing.mod", "media/centiped.s3m", "media/bclone2.xm", "media/ovr.it",
       "media/psnow.it"},
      {"songs/vinyl-morning.mod", "songs/needle-drop.sid"},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const ManifestPackage& p = manifest.packages[i];
    // The number counts from 1 and appears in the label and text names but not in file: package 0
    // has file "tracker-classics" and label "labels/1-tracker-classics.png".
    const std::string number = std::to_string(i + 1) + "-" + files[i];
    EXPECT_EQ(p.file, files[i]);
    EXPECT_EQ(p.label, "labels/" + number + ".png");
    EXPECT_EQ(p.songs, songs[i]) << files[i];
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // The order counts too: credits first, then licences.
    EXPECT_EQ(p.texts, (Strings{"texts/" + number + ".credits.txt", "texts/" + number + ".licences.txt"}));
  }
}

}  // namespace

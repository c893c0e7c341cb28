// znk disk, run as the built tool: a manifest becomes a disk folder that the player's own catalog
// reads in the manifest's order, the same packages `znk create` makes, written all or nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "data/catalog.h"
#include "data/skin.h"
#include "png_io.h"
#include "state/player_state.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns a small manifest into a disk folder with znk disk and checks the result from three sides:
// the names and bytes on the disk, the player's own catalog scan, and the packages znk create
// makes from the same files. The fixture writes the sources under src, and the tests run the tool
// from the folder above, so the paths in a manifest are resolved from the manifest's folder and
// not from the working one. The other tests cover an existing target and manifests that fail,
// where no new folder may appear.
const std::string media = ZUNK_MEDIA_DIR;

// An author's folder: songs, two labels, texts and a skin file, and a manifest of two packages.
class ZnkDisk : public ::testing::Test {
 protected:
  // The manifest mixes forms the parser has to take: a comment, both kinds of quotes, an array
  // over two lines and a trailing comma. The text "1:notes.txt" belongs to song 1, counted from 0,
  // which is the SID tune of the second package; horizon.mod is in both packages.
  void SetUp() override {
    fs::create_directories("src/songs");
    for (const char* song : {"horizon.mod", "mario.xm", "consult.sid"}) fs::copy_file(media + "/" + song, std::string("src/songs/") + song);
    PngImage label;
    label.width = label.height = 256;
    label.rgba.assign(256 * 256 * 4, 200);
    std::string error;
    ASSERT_TRUE(pngWrite("src/a.png", label, PngChannels::Rgba, error)) << error;
    ASSERT_TRUE(pngWrite("src/b.png", label, PngChannels::Rgba, error)) << error;
    writeText("src/credits.txt", "by them\n");
    writeText("src/notes.txt", "about the SID\n");
    writeFile("src/system.dat", makeSkin());
    writeText("src/disk.toml",
              "# two packages\n"
              "skin = \"system.dat\"\n"
              "[[package]]\n"
              "file = 'modules'\n"
              "label = \"a.png\"\n"
              "songs = [\"songs/horizon.mod\",\n"
              "         \"songs/mario.xm\",]   # a trailing comma\n"
              "texts = [\"credits.txt\"]\n"
              "\n"
              "[[package]]\n"
              "file = \"chips\"\n"
              "label = \"b.png\"\n"
              "songs = [\"songs/horizon.mod\", \"songs/consult.sid\"]\n"
              "texts = [\"1:notes.txt\"]\n");
  }
  // Made before SetUp runs and destroyed after the test body, so the relative paths in both fall
  // within its lifetime.
  TemporaryFolder folder;
};

TEST_F(ZnkDisk, TheManifestBecomesADiskThePlayerReadsInItsOrder) {
  const ProgramResult r = znk({"disk", "src/disk.toml", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The disk is what the player reads: the catalog, in name order, is the manifest's order.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("out")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // The number in front of each name comes from the package's place in the manifest. Without it
  // chips would sort before modules and the player would show them the other way round.
  EXPECT_EQ(names, (std::vector<std::string>{"1-modules.znk", "2-chips.znk", "system.dat"}));
  EXPECT_EQ(readFile("out/system.dat"), readFile("src/system.dat"));

  // scanPackages takes no folder, so the test goes into the disk for the scan and back out before
  // it uses relative paths again. The player's state is shared, so it is reset first and the
  // counts below come from this scan alone.
  fs::current_path("out");
  resetPlayerState();
  scanPackages();
  fs::current_path("..");
  // A fatal check, because the next lines index both packages; the song counts are checked the
  // same way before their songs are used.
  ASSERT_EQ(player.catalog.packageCount, 2);
  const Package& modules = player.catalog.packages[0];
  const Package& chips = player.catalog.packages[1];
  EXPECT_STREQ(modules.fileName, "1-modules.znk");
  ASSERT_EQ(modules.songCount, 2);
  EXPECT_EQ(modules.songKind[0], PTR2);
  EXPECT_EQ(modules.songKind[1], FTR2);
  ASSERT_EQ(chips.songCount, 2);
  EXPECT_EQ(chips.songKind[1], SIDP);
  const Bytes package = readFile("out/2-chips.znk");
  // Cuts the song out by the offset and size the catalog found. Equal bytes show that the offset
  // points past the chunk header and that the tune was stored unchanged.
  const Bytes tune(package.begin() + chips.songOffset[1], package.begin() + chips.songOffset[1] + chips.songSize[1]);
  EXPECT_EQ(tune, readFile(media + "/consult.sid"));

  // The same bytes as znk create makes of the same files.
  ASSERT_EQ(znk({"create", "chips.znk", "-p", "src/b.png", "-t", "1:src/notes.txt", "src/songs/horizon.mod",
                 "src/songs/consult.sid"}).status, 0);
  EXPECT_EQ(readFile("chips.znk"), package);
  ASSERT_EQ(znk({"create", "modules.znk", "-p", "src/a.png", "-t", "src/credits.txt", "src/songs/horizon.mod",
                 "src/songs/mario.xm"}).status, 0);
  EXPECT_EQ(readFile("modules.znk"), readFile("out/1-modules.znk"));
}

TEST_F(ZnkDisk, AnExistingFolderIsReplacedOnlyWithForce) {
  fs::create_directory("out");
  // The name ends in .znk, so the folder counts as a disk and --force may replace it; a file of
  // another kind would bring a refusal instead.
  writeText("out/old.znk", "old");
  ProgramResult r = znk({"disk", "src/disk.toml", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "znk: out: exists already (--force replaces it)\n");
  // The refusal must leave the old disk in place.
  EXPECT_TRUE(fileExists("out/old.znk"));

  r = znk({"disk", "--force", "src/disk.toml", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The old package has to go, as the folder is replaced and not added to.
  EXPECT_FALSE(fileExists("out/old.znk"));
  EXPECT_TRUE(fileExists("out/2-chips.znk"));
  // Nothing is left beside it: neither the new folder's temporary name nor the old folder.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"out", "src"}));

  // A folder that holds the disk's own sources is never replaced.
  r = znk({"disk", "--force", "src/disk.toml", "src"});
  EXPECT_EQ(r.status, 1);
  // The name given is the manifest's, with its path, which tells this refusal from the one for
  // files that belong to no disk.
  EXPECT_NE(r.err.find("znk: src: holds src/disk.toml, which the disk is made from"), std::string::npos) << r.err;
  EXPECT_TRUE(fileExists("src/disk.toml"));
}

TEST_F(ZnkDisk, AFailureNamesWhereAndLeavesNoFolder) {
  // The error is the start of the expected output, with line and column counted from 1 where the
  // manifest is at fault. In "open string" the quote is column 8, system.dat takes 9 to 18, and
  // the line ends at 19, where the closing quote is missed. A package that lacks something is
  // reported at its [[package]] line, hence 2:1.
  struct Case {
    const char* name;
    std::string manifest;
    std::string error;
  } cases[] = {
      {"unknown key", "skin = \"system.dat\"\ncolour = \"red\"\n",
       "znk: src/bad.toml:2:1: unknown key 'colour' before the first [[package]] (only skin)"},
      {"other table", "skin = \"system.dat\"\n[package]\n", "znk: src/bad.toml:2:2: the only table is [[package]]"},
      {"open string", "skin = \"system.dat\n", "znk: src/bad.toml:1:19: "},
      {"no songs", "skin = \"system.dat\"\n[[package]]\nfile = \"a\"\nlabel = \"a.png\"\n",
       "znk: src/bad.toml:2:1: the package a has no songs = [...]"},
      {"missing song", "skin = \"system.dat\"\n[[package]]\nfile = \"a\"\nlabel = \"a.png\"\nsongs = [\"gone.mod\"]\n",
       "znk: src/gone.mod: cannot open"},
      {"file with a slash", "skin = \"system.dat\"\n[[package]]\nfile = \"../a\"\nlabel = \"a.png\"\nsongs = [\"songs/mario.xm\"]\n",
       "znk: src/bad.toml:2:1: file = \"../a\" is no plain file name"},
      {"short skin", "skin = \"credits.txt\"\n[[package]]\nfile = \"a\"\nlabel = \"a.png\"\nsongs = [\"songs/mario.xm\"]\n",
       "znk: src/credits.txt: 8 bytes; a skin file has 758560"},
      {"text for no song", "skin = \"system.dat\"\n[[package]]\nfile = \"a\"\nlabel = \"a.png\"\nsongs = [\"songs/mario.xm\"]\n"
       "texts = [\"1:credits.txt\"]\n",
       "znk: 1:src/credits.txt: no song 1 to attach the text to; the package has 1 song, counted from 0"},
  };
  for (const Case& c : cases) {
    // Written into src so that the songs, labels and skin it names are found beside it, as for the
    // good manifest.
    writeText("src/bad.toml", c.manifest);
    const ProgramResult r = znk({"disk", "src/bad.toml", "out"});
    EXPECT_EQ(r.status, 1) << c.name;
    // Position 0 means the output must begin with the expected text, while what follows, such as
    // the system's own reason, is free. Slashes are made alike first, so that one table serves
    // Windows too.
    EXPECT_EQ(withForwardSlashes(r.err).find(c.error), 0u) << c.name << ": " << r.err;
    // Also keeps the cases apart: a folder left by one would make the next fail for the wrong
    // reason.
    EXPECT_FALSE(fs::exists("out")) << c.name;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
  // Only src may remain, so a temporary folder from any of the failed runs would show here. With
  // one name expected, no sorting is needed.
  EXPECT_EQ(names, std::vector<std::string>{"src"});
}

}  // namespace

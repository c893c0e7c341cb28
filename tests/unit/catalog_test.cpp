// The catalog: every package file of the working directory, in name order, read once.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/shell.h"
#include "data/catalog.h"
#include "data/package_pictures.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/fixtures.h"

namespace {

class Catalog : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPlayerState();
    scriptedReset();
    player.mainWindow = windowCreate(ClientRect{0, 0, 400, 300}, "", nullptr);
  }
  // Built before SetUp runs and destroyed after the test body, so it is there for the whole test.
  TemporaryFolder folder;
};

// Keeps the titles that start with the prefix, in the order they were set, which shows the order
// in which packages were read.
std::vector<std::string> processingTitles() {
  std::vector<std::string> out;
  for (const std::string& t : scriptedTitles())
    if (t.rfind("Processing ", 0) == 0) out.push_back(t);
  return out;
}

// The expected order compares bytes, not letters: "B" (0x42) comes before "a" (0x61), although the
// extension matches in either case. The text file, the bare name "znk" and the folder must not be
// counted.
TEST_F(Catalog, ReadsPackagesInNameOrder) {
  // Written out of order, with an upper-case extension and files that are no packages.
  ASSERT_TRUE(writePackageFile("c.znk", simplePackage(1)));
  ASSERT_TRUE(writePackageFile("a.znk", simplePackage(3)));
  ASSERT_TRUE(writePackageFile("B.ZNK", simplePackage(2)));
  writeFile("notes.txt", {1, 2, 3});
  writeFile("znk", {1, 2, 3});
  std::filesystem::create_directory("folder.znk");
  scanPackages();
  ASSERT_EQ(player.catalog.packageCount, 3);
  EXPECT_STREQ(player.catalog.packages[0].fileName, "B.ZNK");
  EXPECT_STREQ(player.catalog.packages[1].fileName, "a.znk");
  EXPECT_STREQ(player.catalog.packages[2].fileName, "c.znk");
  EXPECT_EQ(player.catalog.packages[1].songCount, 3);
  EXPECT_EQ(processingTitles(), (std::vector<std::string>{"Processing B.ZNK", "Processing a.znk", "Processing c.znk"}));
  // The title is left at the last package read.
  EXPECT_STREQ(player.titleText, "Processing c.znk");
}

// Only SID songs are read into songBuffer, and none larger than a PSID file (65536 + 2 + 0x7C
// bytes): a module, however large it says it is, is copied in blocks and costs the buffer nothing.
TEST_F(Catalog, SongBufferFitsTheLargestSidSong) {
  // The buffer column is the expected size in bytes. In the first case the 9000-byte module is
  // passed over for the 7777-byte SID song; in the last, 100000 is capped at 65536 + 2 + 124 =
  // 65662.
  const struct Case {
    const char* name;
    std::vector<PackageSong> songs;
    std::size_t buffer;
  } cases[] = {
      {"a SID song beside a larger module", {{PTR2, std::vector<std::uint8_t>(9000, 1)}, {SIDP, std::vector<std::uint8_t>(7777, 9)}}, 7777},
      {"modules alone", {{PTR2, std::vector<std::uint8_t>(9000, 1)}, {ITR2, std::vector<std::uint8_t>(300, 1)}}, 0},
      {"a SID song larger than a PSID file", {{SIDP, std::vector<std::uint8_t>(100000, 9)}}, 65662},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder caseFolder;
    scriptedReset();
    player.mainWindow = windowCreate(ClientRect{0, 0, 400, 300}, "", nullptr);
    PackageContents large = simplePackage(1);
    // The case's songs follow the one simplePackage already put there, and the package sits
    // between two others, the last of them empty, so the size must come from the whole catalog.
    large.songs.insert(large.songs.end(), c.songs.begin(), c.songs.end());
    ASSERT_TRUE(writePackageFile("a.znk", simplePackage(2)));
    ASSERT_TRUE(writePackageFile("b.znk", large));
    ASSERT_TRUE(writePackageFile("c.znk", PackageContents{}));
    scanPackages();
    EXPECT_EQ(player.songBuffer.size(), c.buffer);
  }
}

TEST_F(Catalog, EmptyFolderPostsQuit) {
  // A folder whose name matches the pattern still leaves the catalog empty.
  std::filesystem::create_directory("only-a-folder.znk");
  scanPackages();
  EXPECT_EQ(player.catalog.packageCount, 0);
  EXPECT_TRUE(player.songBuffer.empty());
  WindowMessage m;
  ASSERT_TRUE(windowPeekMessage(&m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 0u);
}

// A file removed between the counting and the reading search shortens the catalog.
int searches = 0;
void removeBeforeSecondSearch() {
  if (++searches == 2) std::filesystem::remove("b.znk");
}

TEST_F(Catalog, FileVanishingBetweenTheSearchesShortensTheCatalog) {
  for (const char* name : {"a.znk", "b.znk", "c.znk"}) ASSERT_TRUE(writePackageFile(name, simplePackage(1)));
  searches = 0;
  directorySearchStarting = removeBeforeSecondSearch;
  scanPackages();
  // Taken out again so that scans in later tests do not run it.
  directorySearchStarting = nullptr;
  ASSERT_EQ(player.catalog.packageCount, 2);
  // The vector must shrink with the count, and c.znk moves up to index 1 instead of leaving a gap.
  EXPECT_EQ(player.catalog.packages.size(), 2u);
  EXPECT_STREQ(player.catalog.packages[1].fileName, "c.znk");
  EXPECT_EQ(player.catalog.packages[1].songCount, 1);
}

// The 254-character name must survive whole in the package, while the title is cut to titleSize -
// 1 characters plus the terminating null. The 12 characters compared are "Processing " and the
// first x.
TEST_F(Catalog, LongNamesAreCutToTheTitle) {
  const std::string name = std::string(250, 'x') + ".znk";
  ASSERT_TRUE(writePackageFile(name, simplePackage(1)));
  scanPackages();
  ASSERT_EQ(player.catalog.packageCount, 1);
  EXPECT_EQ(std::string(player.catalog.packages[0].fileName), name);
  EXPECT_EQ(std::strlen(player.titleText), static_cast<std::size_t>(titleSize - 1));
  EXPECT_EQ(std::string(player.titleText).substr(0, 12), "Processing x");
}

}  // namespace

// A package that was an empty stand-in at the scan and is written since: read again, it has its
// songs and icon, songBuffer fits its SID song, a picture buffer it held goes back, and the others
// stay as they were. A name the catalog has not is left alone.
TEST_F(Catalog, RereadPackageTakesAFileWrittenSinceTheScan) {
  ASSERT_TRUE(writePackageFile("a.znk", simplePackage(2)));
  ASSERT_TRUE(writePackageFile("b.znk", PackageContents{}));
  scanPackages();
  ASSERT_EQ(player.catalog.packageCount, 2);
  EXPECT_EQ(player.catalog.packages[1].songCount, 0);
  EXPECT_EQ(player.songBuffer.size(), 0u);

  PackageContents arrived = simplePackage(1);
  arrived.songs.push_back({SIDP, std::vector<std::uint8_t>(5000, 9)});
  ASSERT_TRUE(writePackageFile("b.znk", arrived));
  holdPackagePicture(player.catalog.packages[1]);
  ASSERT_EQ(player.pictures.holder[0], 1);
  EXPECT_EQ(rereadPackage("b.znk"), 1);
  EXPECT_EQ(player.pictures.holder[0], -1);
  EXPECT_TRUE(player.pictures.idle[0]) << "the buffer went with the old record";
  EXPECT_EQ(player.catalog.packages[1].songCount, 2);
  EXPECT_EQ(player.catalog.packages[1].songKind[1], SIDP);
  EXPECT_TRUE(player.catalog.packages[1].icon.pixels);
  EXPECT_EQ(player.songBuffer.size(), 5000u);
  EXPECT_EQ(player.catalog.packages[0].songCount, 2);

  EXPECT_EQ(rereadPackage("c.znk"), -1);
  EXPECT_EQ(player.catalog.packageCount, 2);
}

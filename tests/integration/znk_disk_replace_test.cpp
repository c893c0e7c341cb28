// znk disk --force, run as the built tool: it replaces a folder that holds a disk's files and nothing
// else, and leaves every other folder as it was, even one swapped in while the disk is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/file_system.h"
#include "png_io.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs znk disk --force against folders of many kinds and checks both the answer and what is left
// on the disk. The fixture lays out a small source folder and a file outside the target; the tests
// then put something under the name "out" and run the tool on it. Besides the target they list the
// working folder, so that a temporary or set-aside folder left behind fails them too. The last
// test runs the tool while a second thread keeps exchanging the target with another folder.
const std::string media = ZUNK_MEDIA_DIR;

// Sorted because directory_iterator promises no order, so that the result can be compared with a
// fixed list. Folders and links are listed as well as files.
std::vector<std::string> names(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  return found;
}

class ZnkDiskReplace : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so no test starts with half a
  // source folder. The manifest has one package named a, which is why a finished disk holds just
  // 1-a.znk and system.dat.
  void SetUp() override {
    fs::create_directories("src");
    fs::copy_file(media + "/horizon.mod", "src/horizon.mod");
    PngImage label;
    label.width = label.height = 256;
    label.rgba.assign(256 * 256 * 4, 200);
    std::string error;
    ASSERT_TRUE(pngWrite("src/a.png", label, PngChannels::Rgba, error)) << error;
    writeFile("src/system.dat", makeSkin());
    writeText("src/disk.toml", "skin = \"system.dat\"\n[[package]]\nfile = \"a\"\nlabel = \"a.png\"\nsongs = [\"horizon.mod\"]\n");
    // Stands outside the target folder as the thing that must survive; one case also points a link
    // at it.
    writeText("thesis.pdf", "three years of work\n");
  }
  // As a member it is made before SetUp writes its relative paths, and it is destroyed after the
  // test body.
  TemporaryFolder folder;
};

TEST_F(ZnkDiskReplace, OnlyAFolderOfADisksFilesIsReplaced) {
  // Refusals are compared as the whole error output, so the wording and the order of names count.
  // Of the seven files in "many things" the first five are named and the rest become "2 more".
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // in "out"
    std::vector<std::string> folders, links;                 // links: "name>target", in "out"
    std::string error;                                       // the whole refusal; empty: replaced
  } cases[] = {
      {"an earlier disk, with its web index, in any case", {{"1-old.znk", "old"}, {"2-B.ZNK", "b"}, {"System.DAT", "s"},
                                                            {"index.json", "{}"}}, {}, {}, ""},
      {"an empty folder", {}, {}, {}, ""},
      {"photos and a thesis", {{"1-a.znk", "old"}, {"holiday.jpg", "sun"}, {"thesis.tex", "words"}}, {}, {},
       "znk: out: holds holiday.jpg, thesis.tex, which no disk holds; only a folder of a disk's files (*.znk, "
       "system.dat, index.json) is replaced\n"},
      {"a folder inside", {{"1-a.znk", "old"}}, {"drafts"}, {},
       "znk: out: holds drafts/, which no disk holds; only a folder of a disk's files (*.znk, system.dat, index.json) is "
       "replaced\n"},
      {"many things", {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}, {"f", ""}, {"g", ""}}, {}, {},
       "znk: out: holds a, b, c, d, e and 2 more, which no disk holds; only a folder of a disk's files (*.znk, "
       "system.dat, index.json) is replaced\n"},
#ifndef _WIN32
      {"a package name that is a link out", {}, {}, {"1-a.znk>../thesis.pdf"},
       "znk: out: holds 1-a.znk (a link), which no disk holds; only a folder of a disk's files (*.znk, system.dat, "
       "index.json) is replaced\n"},
      {"a folder under a package's name", {}, {"2-b.znk"}, {},
       "znk: out: holds 2-b.znk/, which no disk holds; only a folder of a disk's files (*.znk, system.dat, index.json) is "
       "replaced\n"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directory("out");
    for (const auto& [name, text] : c.files) writeText("out/" + name, text);
    for (const std::string& name : c.folders) fs::create_directory("out/" + name);
    // Splits at '>': "1-a.znk>../thesis.pdf" makes the link out/1-a.znk with the target
    // ../thesis.pdf. A relative target is resolved from the link's own folder, so it reaches the
    // thesis beside out.
    for (const std::string& link : c.links)
      fs::create_symlink(link.substr(link.find('>') + 1), "out/" + link.substr(0, link.find('>')));
    // Taken before the run, so that a refusal can be shown to have changed nothing inside the
    // folder.
    const auto before = folderContents("out");
    const ProgramResult r = znk({"disk", "--force", "src/disk.toml", "out"});
    if (c.error.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      // The exact list shows that old files went: nothing of the earlier disk is merged in, not
      // even its index.json.
      EXPECT_EQ(names("out"), (std::vector<std::string>{"1-a.znk", "system.dat"}));
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.error);
      EXPECT_EQ(folderContents("out"), before);
    }
    // Checked after refusals and replacements alike: neither may leave a working folder beside the
    // target.
    EXPECT_EQ(names("."), (std::vector<std::string>{"out", "src", "thesis.pdf"}));
    EXPECT_EQ(readFile("thesis.pdf"), Bytes({'t', 'h', 'r', 'e', 'e', ' ', 'y', 'e', 'a', 'r', 's', ' ', 'o', 'f', ' ',
                                             'w', 'o', 'r', 'k', '\n'}));
    // The next case creates out anew and needs the name free. remove_all deletes a link itself and
    // does not follow it.
    fs::remove_all("out");
  }
}

#ifndef _WIN32
TEST_F(ZnkDiskReplace, ALinkToAFolderIsNeverReplaced) {
  fs::create_directory("disk");
  // The folder behind the link holds only a package, which would be replaceable by its content, so
  // the refusal must come from the link.
  writeText("disk/1-a.znk", "old");
  fs::create_symlink("disk", "out");
  const ProgramResult r = znk({"disk", "--force", "src/disk.toml", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "znk: out: is a link; a disk folder is never written through one\n");
  // is_symlink looks at the link itself, so this fails if a real folder has taken its place.
  EXPECT_TRUE(fs::is_symlink("out"));
  EXPECT_EQ(names("disk"), std::vector<std::string>{"1-a.znk"});
}

// Someone swaps a folder of photos in and out under the disk folder's name, again and again, while
// znk replaces the disk: whatever znk swapped out must be put back unless it is a disk, so the photos
// end whole under one of the two names and nothing is left beside them.
TEST_F(ZnkDiskReplace, AFolderSwappedInWhileTheDiskIsMadeIsPutBack) {
  // Makes the disk that the later runs replace; out does not exist yet, so --force is not needed.
  ASSERT_EQ(znk({"-q", "disk", "src/disk.toml", "out"}).status, 0);
  fs::create_directory("photos");
  writeText("photos/holiday.jpg", "sun");
  std::atomic<bool> done{false};
  std::atomic<int> swaps{0};
  // The thread holds references to done and swaps, so it must be joined before they go out of
  // scope. A fatal assertion between here and the join would return with the thread still
  // joinable, which ends the whole program.
  std::thread swapper([&] {
    while (!done)
      if (fileExchange("out", "photos")) ++swaps;
  });
  // The status is not looked at: a run that finds the photos under out is right to refuse, and
  // which runs do so depends on timing.
  for (int run = 0; run < 40; ++run) znk({"-q", "disk", "--force", "src/disk.toml", "out"});
  done = true;
  swapper.join();
  // Without one successful exchange the runs met no interference and the checks below would prove
  // nothing.
  EXPECT_GT(swaps.load(), 0);
  // Either name is a valid end, as it depends on how the exchanges and the runs fell; the disk
  // must then be under the other one.
  const std::string photos = fs::exists("photos/holiday.jpg") ? "photos" : "out";
  EXPECT_EQ(names(photos), std::vector<std::string>{"holiday.jpg"});
  EXPECT_EQ(readFile(photos + "/holiday.jpg"), Bytes({'s', 'u', 'n'}));
  EXPECT_EQ(names(photos == "out" ? "photos" : "out"), (std::vector<std::string>{"1-a.znk", "system.dat"}));
  EXPECT_EQ(names("."), (std::vector<std::string>{"out", "photos", "src", "thesis.pdf"}));
}
#endif

}  // namespace

// znk extract on packages of many chunks, run as the built tool under the limits a user's shell may
// set: one output file open at a time, and a failure that says what was written and leaves nothing
// half-written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "data/package_writer.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::string> names(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  return found;
}

// znk run by the shell after `limits` (ulimit lines); a file size limit's signal is ignored, so that
// a write past it fails with EFBIG as on a full disk.
ProgramResult znkLimited(const std::string& limits, const std::vector<std::string>& arguments) {
  std::vector<std::string> shell = {"-c", "trap '' XFSZ; " + limits + " && exec \"$0\" \"$@\"", ZNK_BINARY};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  return runProgram("/bin/sh", shell);
}


TEST(ZnkExtractFiles, OneFileIsOpenAtATime) {
#ifdef _WIN32
  GTEST_SKIP() << "ulimit is the POSIX shell's";
#endif
  TemporaryFolder folder;
  // 1,100 texts under a limit of 64 open files: each is written and closed before the next.
  PackageContents contents = simplePackage(2);
  for (int i = 0; i < 1100; ++i) contents.texts.push_back({0, Bytes{'t', static_cast<std::uint8_t>('0' + i % 10)}});
  writeFile("many.znk", buildPackage(contents));
  const ProgramResult r = znkLimited("ulimit -n 64", {"-q", "extract", "many.znk", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> written = names("out");
  EXPECT_EQ(written.size(), 2u + 1100u + 1u);
  for (int i : {0, 1, 998, 1099}) {
    const std::string text = "out/00-text-" + std::to_string(i) + ".txt";
    EXPECT_EQ(readFile(text), (Bytes{'t', static_cast<std::uint8_t>('0' + i % 10)})) << text;
  }
  EXPECT_TRUE(fileExists("out/00-PTR2.bin"));
  EXPECT_TRUE(fileExists("out/picture.png"));
}

TEST(ZnkExtractFiles, AFailureSaysWhatWasWrittenAndLeavesNoPartialFile) {
#ifdef _WIN32
  GTEST_SKIP() << "ulimit is the POSIX shell's";
#endif
  TemporaryFolder folder;
  // The third text is larger than the file size limit (64 blocks of at least 512 bytes).
  PackageContents contents = simplePackage(1);
  contents.texts = {{0, Bytes(10, 'a')}, {0, Bytes(20, 'b')}, {0, Bytes(200000, 'c')}, {0, Bytes(30, 'd')}};
  writeFile("fat.znk", buildPackage(contents));
  struct Case {
    const char* name;
    bool folderExists;
  } cases[] = {{"into a new folder", false}, {"into a folder that was there", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.folderExists) fs::create_directory("out");
    const ProgramResult r = znkLimited("ulimit -f 64", {"extract", "fat.znk", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "znk: out/00-text-2.txt: cannot write: File too large; 3 of 6 files were written (listed above), "
                     "and are left in out\n");
    EXPECT_EQ(r.out, "fat.znk -> out, cut short:\n  00-PTR2.bin  100 bytes\n  00-text-0.txt  10 bytes, for song 0\n"
                     "  00-text-1.txt  20 bytes, for song 0\n");
    // What was written is whole; the file being written is gone, temporary name and all.
    EXPECT_EQ(names("out"), (std::vector<std::string>{"00-PTR2.bin", "00-text-0.txt", "00-text-1.txt"}));
    EXPECT_EQ(readFile("out/00-text-1.txt"), Bytes(20, 'b'));
    fs::remove_all("out");
  }
  // A failure at the first file leaves no folder that znk made.
  contents.songs[0].bytes.assign(200000, 'x');
  writeFile("fat.znk", buildPackage(contents));
  const ProgramResult r = znkLimited("ulimit -f 64", {"extract", "fat.znk", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "znk: out/00-PTR2.bin: cannot write: File too large; 0 of 6 files were written\n");
  EXPECT_FALSE(fs::exists("out"));
}

}  // namespace

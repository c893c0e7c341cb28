// znk windows-zip, run as the built tool, its zip read back by Info-ZIP's unzip: one folder named
// after the zip, the player's zunk.exe first with the disk's files beside it and the player's
// licences, each byte for byte; the refusals write nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string unzip = "/usr/bin/unzip";

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A release's Windows folder (zunk.exe, LICENSES/libraries/) and an author's disk with a skin, two
// packages and a file of the author's own that is no part of the disk.
class ZnkWindowsZip : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running as well.
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the zip is read back by unzip, which Windows has not";
#endif
    fs::create_directories("ZUNK/LICENSES/libraries");
    fs::create_directories("disk");
    writeFile("ZUNK/zunk.exe", bytesOf("MZ the player"));
    // Lies beside the player but must stay out of the zip: the expected listing has zunk.exe only.
    writeFile("ZUNK/znk.exe", bytesOf("MZ the tool"));
    writeFile("ZUNK/LICENSES/libraries/libsdl2.txt", bytesOf("SDL's terms\n"));
    writeFile("disk/system.dat", makeSkin());
    // 70000 bytes are more than 16 bits can count (65535), so this package also tries sizes above
    // that. RefusalsWriteNothing compares with the same bytes again.
    writeFile("disk/1-first.znk", Bytes(70000, 0x5A));
    writeFile("disk/2-second.znk", bytesOf("second package"));
    writeFile("disk/notes.txt", bytesOf("the author's own notes"));
  }
  TemporaryFolder folder;
};

TEST_F(ZnkWindowsZip, OneFolderWithThePlayerAndTheDiskBesideIt) {
  // The folder inside takes the zip's name without its ending, here with a space in it.
  const ProgramResult r = znk({"windows-zip", "disk", "ZUNK", "My Disk.zip"});
  ASSERT_EQ(r.status, 0) << r.err;
  // -Z1 prints bare names, one a line, in the archive's order, so the comparison below checks the
  // order as well: player, disk files by name, then licences, with the libraries/ level dropped.
  const ProgramResult list = runProgram(unzip, {"-Z1", "My Disk.zip"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out,
            "My Disk/zunk.exe\nMy Disk/1-first.znk\nMy Disk/2-second.znk\nMy Disk/system.dat\n"
            "My Disk/LICENSES/libsdl2.txt\n");
  // -t unpacks each entry in memory and checks it against its stored CRC.
  const ProgramResult test = runProgram(unzip, {"-tq", "My Disk.zip"});
  EXPECT_EQ(test.status, 0) << test.out << test.err;
  ASSERT_EQ(runProgram(unzip, {"-q", "My Disk.zip", "-d", "out"}).status, 0);
  EXPECT_EQ(readFile("out/My Disk/zunk.exe"), readFile("ZUNK/zunk.exe"));
  EXPECT_EQ(readFile("out/My Disk/system.dat"), readFile("disk/system.dat"));
  EXPECT_EQ(readFile("out/My Disk/1-first.znk"), readFile("disk/1-first.znk"));
  EXPECT_EQ(readFile("out/My Disk/2-second.znk"), readFile("disk/2-second.znk"));
  EXPECT_EQ(readFile("out/My Disk/LICENSES/libsdl2.txt"), readFile("ZUNK/LICENSES/libraries/libsdl2.txt"));
}

TEST_F(ZnkWindowsZip, TheSameFilesMakeTheSameZip) {
  ASSERT_EQ(znk({"windows-zip", "disk", "ZUNK", "a.zip"}).status, 0);
  // 30 hours is more than a day, so a stored file time would differ in its date and not just its
  // hour.
  fs::last_write_time("disk/1-first.znk", fs::file_time_type::clock::now() - std::chrono::hours(30));
  // The second zip needs the same name, as the folder inside is named after it; b.zip would differ
  // for that reason alone.
  fs::create_directories("b");
  ASSERT_EQ(znk({"windows-zip", "disk", "ZUNK", "b/a.zip"}).status, 0);
  EXPECT_EQ(readFile("a.zip"), readFile("b/a.zip"));
}

// The arguments follow "windows-zip", and said is a piece of the error output, not the whole
// message.
struct Refusal {
  const char* why;
  std::vector<std::string> arguments;
  const char* said;
};

// The two cases that pass --force or -f aim the zip at one of its own inputs: force allows
// replacing a file, but not one the zip is made from.
TEST_F(ZnkWindowsZip, RefusalsWriteNothing) {
  writeFile("taken.zip", bytesOf("someone's zip"));
  fs::create_directories("empty");
  const Refusal refusals[] = {
      {"an existing zip without --force", {"disk", "ZUNK", "taken.zip"}, "taken.zip"},
      {"a player folder without zunk.exe", {"disk", "disk", "new.zip"}, "zunk.exe"},
      {"a disk without packages", {"empty", "ZUNK", "new.zip"}, "no packages"},
      {"the zip over one of the disk's packages", {"disk", "ZUNK", "disk/1-first.znk", "--force"}, "1-first.znk"},
      {"the zip over the player", {"disk", "ZUNK", "ZUNK/zunk.exe", "-f"}, "zunk.exe"},
      {"a missing operand", {"disk", "ZUNK"}, "windows-zip"},
  };
  // The cases share one folder and are not reset between runs, so each relies on the earlier
  // refusals having changed nothing.
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.why);
    std::vector<std::string> arguments = {"windows-zip"};
    arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
    const ProgramResult r = znk(arguments);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(refusal.said), std::string::npos) << r.err;
  }
  // Checked once after the loop, as several cases name new.zip and a file written by any of them
  // would still be here.
  EXPECT_FALSE(fs::exists("new.zip"));
  EXPECT_EQ(readFile("taken.zip"), bytesOf("someone's zip"));
  EXPECT_EQ(readFile("disk/1-first.znk"), Bytes(70000, 0x5A));
  EXPECT_EQ(readFile("ZUNK/zunk.exe"), bytesOf("MZ the player"));
}

}  // namespace

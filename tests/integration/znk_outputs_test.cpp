// What znk writes: an output that exists is replaced only with --force and never when it is one
// of the command's inputs (the same file: device and inode), whatever the flags; an input that is
// a FIFO is refused at once; two runs writing one output at once leave one whole package.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <thread>

#include "png_io.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string media = ZUNK_MEDIA_DIR;

// Every file of the folder (and of its sub-folders) with its bytes.
std::map<std::string, Bytes> everyFile() {
  // Keyed by path and sorted, so two snapshots compare with == and a file that was added, removed
  // or changed makes them differ. Folders and FIFOs are left out: a new empty folder goes
  // unnoticed.
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator("."))
    if (entry.is_regular_file()) files[entry.path().string()] = readFile(entry.path().string());
  return files;
}

// Gives each test a fresh folder with two songs, a picture, a finished package, a disk folder with
// its skin, the skin's extracted pictures and a hard link to a song. A fatal failure in SetUp
// keeps the test's body from running.
class ZnkOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    PngImage label;
    label.width = label.height = 8;
    label.rgba.assign(8 * 8 * 4, 200);
    std::string error;
    ASSERT_TRUE(pngWrite("l.png", label, PngChannels::Rgba, error)) << error;
    fs::copy_file(media + "/horizon.mod", "mine1.mod");
    fs::copy_file(media + "/jnbscore.mod", "mine2.mod");
    // Made from mine2.mod and l.png alone; ForceReplacesAnOutputThatIsNoInput repeats this command
    // under another output name and expects the same bytes.
    ASSERT_EQ(znk({"create", "rock.znk", "--picture", "l.png", "mine2.mod"}).status, 0);
    fs::create_directory("disk");
    fs::copy_file("rock.znk", "disk/rock.znk");
    writeFile("disk/system.dat", makeSkin());
    fs::create_directory("skin");
    ASSERT_EQ(znk({"skin", "extract", "disk/system.dat", "skin"}).status, 0);
    // Two names for one inode: comparing paths would not reveal that linked.znk is the song
    // mine2.mod.
    fs::create_hard_link("mine2.mod", "linked.znk");
  }
  // A member is constructed before SetUp runs, so the folder is there before the first relative
  // name is written.
  TemporaryFolder folder;
};

TEST_F(ZnkOutputs, NeitherAnExistingFileWithoutForceNorAnInputIsReplaced) {
  const struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // The start of the one line expected on stderr; most cases leave its end open.
    const char* error;
  } cases[] = {
      {"the output name forgotten", {"create", "mine1.mod", "mine2.mod", "--picture", "l.png"},
       "znk: mine1.mod: exists already (--force overwrites it)"},
      {"a song as the output, forced", {"create", "--force", "mine2.mod", "mine2.mod", "--picture", "l.png"},
       "znk: mine2.mod: is an input of this command; it is never overwritten"},
      {"the picture as the output, forced", {"create", "-f", "l.png", "mine1.mod", "--picture", "l.png"},
       "znk: l.png: is an input of this command"},
      {"a hard link to a song, forced", {"create", "--force", "linked.znk", "mine2.mod", "--picture", "l.png"},
       "znk: linked.znk: is the same file as the input mine2.mod"},
      {"a WAV over its package", {"wav", "rock.znk", "0", "rock.znk"}, "znk: rock.znk: is an input"},
      {"a WAV over its package, forced", {"wav", "--force", "rock.znk", "0", "rock.znk"}, "znk: rock.znk: is an input"},
      {"a WAV over an existing file", {"wav", "rock.znk", "0", "mine1.mod", "--seconds", "1"}, "znk: mine1.mod: exists already"},
      {"a skin over one of its pictures, forced", {"skin", "build", "--force", "skin", "skin/knob.png"},
       "znk: skin/knob.png: is an input of this command"},
      {"a skin over an existing file", {"skin", "build", "skin", "mine1.mod"}, "znk: mine1.mod: exists already"},
      {"a preview over the skin, forced", {"preview", "--force", "disk", "disk/system.dat"}, "znk: disk/system.dat: is an input"},
      {"a preview over an existing file", {"preview", "disk", "l.png"}, "znk: l.png: exists already"},
      {"an extract over a hard link to its input, forced", {"skin", "extract", "--force", "disk/system.dat", "linked"},
       "znk: linked/knob.png: is the same file as the input disk/system.dat"},
  };
  // Extracting into this folder would write knob.png, which here is the skin file being read. It
  // is set up before the loop, so the snapshots include it.
  fs::create_directory("linked");
  fs::create_hard_link("disk/system.dat", "linked/knob.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case. The cases share one folder, and each must leave it as it was for
    // the next to start from the same files.
    const std::map<std::string, Bytes> before = everyFile();
    const ProgramResult r = znk(c.arguments);
    EXPECT_NE(r.status, 0);
    // rfind with position 0 can match only at the start, so a result of 0 means that stderr begins
    // with the error.
    EXPECT_EQ(withForwardSlashes(r.err).rfind(c.error, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // A plain truth check, as EXPECT_EQ would print the bytes of every file on a failure.
    EXPECT_TRUE(everyFile() == before) << "a file changed or appeared";
  }
}

// With --force an existing output that is no input is replaced, whole.
TEST_F(ZnkOutputs, ForceReplacesAnOutputThatIsNoInput) {
  // The first operand is the output, so mine1.mod is overwritten here and only mine2.mod and l.png
  // are inputs.
  ASSERT_EQ(znk({"create", "--force", "mine1.mod", "mine2.mod", "--picture", "l.png"}).status, 0);
  EXPECT_EQ(readFile("mine1.mod"), readFile("rock.znk"));
  const ProgramResult r = znk({"wav", "--force", "rock.znk", "0", "l.png", "--seconds", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  // A 44-byte header and one second of 44100 frames at 4 bytes each: 176444 bytes, with nothing
  // left of the PNG.
  EXPECT_EQ(readFile("l.png").size(), 44u + 44100u * 4);
}

#ifndef _WIN32  // Windows has no FIFOs
TEST_F(ZnkOutputs, FifoInputsAreRefusedAtOnce) {
  // Nobody ever opens these pipes for writing, so a command that simply opened one to read would
  // block and hang the test.
  ASSERT_EQ(mkfifo("pipe.mod", 0600), 0);
  ASSERT_EQ(mkfifo("pipe.znk", 0600), 0);
  const struct Case {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"create", "new.znk", "--picture", "l.png", "pipe.mod"}, "znk: pipe.mod: cannot open: a FIFO, not a file"},
      {{"create", "new.znk", "--picture", "pipe.mod", "mine1.mod"}, "znk: pipe.mod: cannot open: a FIFO, not a file"},
      {{"list", "pipe.znk"}, "znk: pipe.znk: cannot open: a FIFO, not a file"},
      {{"extract", "pipe.znk", "out"}, "znk: pipe.znk: cannot open: a FIFO, not a file"},
      {{"list", "disk"}, "znk: disk: cannot open: a folder, not a file"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = znk(c.arguments);
    EXPECT_NE(r.status, 0) << c.arguments[0];
    EXPECT_EQ(r.err, std::string(c.error) + "\n");
  }
  // One check after the loop is enough, since no case may create either name.
  EXPECT_FALSE(fileExists("new.znk"));
  EXPECT_FALSE(fileExists("out"));
}
#endif

// Two runs writing one output at once: each writes a file of its own and renames it, so the output
// is always one whole package, never a mix, and no temporary file is left behind.
TEST_F(ZnkOutputs, TwoCreatesOfOneOutputLeaveOneWholePackage) {
  ASSERT_EQ(znk({"create", "a.znk", "--picture", "l.png", "mine1.mod"}).status, 0);
  ASSERT_EQ(znk({"create", "b.znk", "--picture", "l.png", "mine2.mod", "mine1.mod"}).status, 0);
  // The reference packages hold one song and two, so a mixture of both runs' writes equals
  // neither.
  const Bytes a = readFile("a.znk"), b = readFile("b.znk");
  // Whether the runs overlap is a matter of timing, hence many rounds. From the second round on
  // out.znk exists already, which is one reason for --force.
  for (int round = 0; round < 20; ++round) {
    ProgramResult first, second;
    std::thread one([&] { first = znk({"create", "--force", "out.znk", "--picture", "l.png", "mine1.mod"}); });
    std::thread two([&] { second = znk({"create", "--force", "out.znk", "--picture", "l.png", "mine2.mod", "mine1.mod"}); });
    one.join();
    two.join();
    // Checked only after both joins: the results are then complete, and a fatal failure cannot
    // leave the test while a thread is still joinable, which would end the program.
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    const Bytes out = readFile("out.znk");
    // Either run may rename last, so both packages are right answers.
    ASSERT_TRUE(out == a || out == b) << "round " << round << ": " << out.size() << " bytes, neither package";
  }
  for (const auto& entry : fs::directory_iterator("."))
    EXPECT_NE(entry.path().filename().string().rfind(".znk-", 0), 0u) << entry.path();
}

}  // namespace

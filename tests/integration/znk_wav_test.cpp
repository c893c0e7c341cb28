// znk wav, run as the built tool: modules and a SID tune rendered offline through the sound layer,
// at the length asked for and not silent, with a progress bar only for a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "png_io.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"
#include "support/sid_tunes.h"
#include "data/package_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string media = ZUNK_MEDIA_DIR;

std::uint32_t le32At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A package of a MOD, a SID tune and an IT module in the current folder, as songs.znk.
void createSongs() {
  PngImage label;
  label.width = label.height = 256;
  label.rgba.assign(256 * 256 * 4, 128);
  std::string error;
  ASSERT_TRUE(pngWrite("label.png", label, PngChannels::Rgba, error)) << error;
  const ProgramResult created =
      znk({"create", "songs.znk", "--picture", "label.png", media + "/horizon.mod", media + "/consult.sid", media + "/bigmarch.it"});
  ASSERT_EQ(created.status, 0) << created.err;
}

TEST(ZnkWav, RendersModulesAndSidTunesAtTheLengthAskedFor) {
  TemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(createSongs());
  for (const char* index : {"0", "1", "2"}) {
    const ProgramResult r = znk({"wav", "--force", "songs.znk", index, "song.wav", "--seconds", "3"});
    ASSERT_EQ(r.status, 0) << "song " << index << ": " << r.err;
    const Bytes wav = readFile("song.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    const std::uint32_t rate = le32At(wav, 24);
    EXPECT_GT(rate, 0u);
    EXPECT_EQ(le32At(wav, 40), rate * 3 * 4) << "song " << index;
    EXPECT_EQ(wav.size(), 44u + rate * 3 * 4) << "song " << index;
    int loudest = 0;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
      loudest = std::max(loudest, std::abs(static_cast<int>(static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8))));
    EXPECT_GT(loudest, 1000) << "song " << index << " is silent";
    EXPECT_FALSE(fileExists("temp.mod"));
    // Taken into a file, stdout holds the one summary line and no bar.
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("song.wav: 3 seconds at "), 0u) << r.out;
  }
  const ProgramResult missing = znk({"wav", "songs.znk", "3", "none.wav"});
  EXPECT_NE(missing.status, 0);
  EXPECT_EQ(missing.err, "znk: songs.znk: song 3: the package has 3 songs, counted from 0\n");
  EXPECT_FALSE(fileExists("none.wav"));
}

TEST(ZnkWav, DrawsItsProgressOnATerminal) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a pseudo-terminal";
#endif
  TemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(createSongs());
  const ProgramResult r = runProgramOnTerminal(ZNK_BINARY, {"wav", "songs.znk", "1", "song.wav", "--seconds", "4"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Redrawn in place, and finished at 100 % before the summary.
  EXPECT_NE(r.out.find("\r["), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("########################################] 100%\r\nsong.wav: 4 seconds at "), std::string::npos)
      << r.out;
  EXPECT_EQ(readFile("song.wav").size(), 44u + le32At(readFile("song.wav"), 24) * 4 * 4);
}

// SID tunes the player stops, as it starts them or while they play: znk says so and writes nothing,
// where it rendered minutes of emulation before (or silence, for a tune whose code never returns).
// The second tune's 600th play call falls 11.98 s into the song, inside the 30 s asked for.
TEST(ZnkWav, ASidTuneThePlayerStopsIsSaidNotRendered) {
  TemporaryFolder folder;
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> tune;
    const char* said;
  } cases[] = {
      {"50 Hz play of 9.9M instructions", busyPlayTune(75, 0), "takes more than 10000000 instructions to start"},
      {"play stops returning at its 600th call", playStopsReturningTune(440.0, 600), "more time than real time allows"},
      {"init never returns", initNeverReturnsTune(), "stuck in 6510 code that never returns"},
  };
  for (const Case& c : cases) {
    PackageContents contents;
    contents.songs.push_back({SIDP, c.tune});
    contents.picture.assign(256 * 256, 0x00336699);
    ASSERT_TRUE(writePackageFile("costly.znk", contents));
    const ProgramResult r = znk({"wav", "--seconds", "30", "costly.znk", "0", "costly.wav"});
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_EQ(r.err.find("znk: costly.znk: song 0: the player stops this SID tune: "), 0u) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_FALSE(fileExists("costly.wav")) << c.name;
    EXPECT_FALSE(fileExists("temp.mod")) << c.name;
  }
}

}  // namespace

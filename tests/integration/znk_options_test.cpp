// znk's command line, run as the built tool: getopt_long's forms of every option, --version, -q,
// '-' for stdout, and the label template.
#include <gtest/gtest.h>

#include <filesystem>

#include "png_io.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string media = ZUNK_MEDIA_DIR;

void writeLabel(const std::string& path) {
  PngImage label;
  label.width = label.height = 256;
  label.rgba.assign(256 * 256 * 4, 255);
  std::string error;
  ASSERT_TRUE(pngWrite(path, label, PngChannels::Rgba, error)) << error;
}

std::uint32_t le32At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(ZnkOptions, EveryFormOfAnOptionIsTakenAlike) {
  TemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(writeLabel("label.png"));
  std::filesystem::copy_file(media + "/horizon.mod", "-odd.mod");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out, err;  // out: a part of it; err: the whole of it
  } cases[] = {
      {"value after =", {"create", "a.znk", "--picture=label.png", media + "/mario.xm"}, 0, "  song 0  XM  ", ""},
      {"short option, value apart", {"create", "b.znk", "-p", "label.png", media + "/mario.xm"}, 0, "  picture  label.png", ""},
      {"options after operands", {"create", "c.znk", media + "/mario.xm", "--picture", "label.png"}, 0, "  song 0", ""},
      {"-- ends the options", {"create", "d.znk", "-p", "label.png", "--", "-odd.mod"}, 0, "-odd.mod", ""},
      {"bundled flags", {"extract", "-qf", "a.znk", "out"}, 0, "", ""},
      {"quiet", {"-q", "create", "-f", "a.znk", "-p", "label.png", media + "/mario.xm"}, 0, "", ""},
      {"unknown long option", {"list", "--colour", "a.znk"}, 2, "",
       "znk: list: unknown option '--colour' (znk list --help lists them)\n"},
      {"unknown short option", {"list", "-x", "a.znk"}, 2, "", "znk: list: unknown option '-x' (znk list --help lists them)\n"},
      {"missing value", {"wav", "a.znk", "0", "a.wav", "--seconds"}, 2, "", "znk: wav: --seconds needs a value\n"},
      {"wrong value", {"wav", "a.znk", "0", "a.wav", "--seconds=0"}, 2, "", "znk: wav: --seconds needs a number from 1 to 3600\n"},
      {"help", {"wav", "--help"}, 0, "counted from 0", ""},
      {"version", {"--version"}, 0, "znk " ZUNK_PROJECT_VERSION "\n", ""},
      {"unknown command", {"play"}, 2, "", "znk: unknown command 'play'\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = znk(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    if (c.out.empty())
      EXPECT_EQ(r.out, "") << c.name;
    else
      EXPECT_NE(r.out.find(c.out), std::string::npos) << c.name << ": " << r.out;
    if (c.name != std::string("unknown command")) EXPECT_EQ(r.err, c.err) << c.name;
    else EXPECT_EQ(r.err.find(c.err), 0u) << r.err;
  }
}

TEST(ZnkOptions, EveryHelpTextSaysHowIndicesCount) {
  for (const char* command : {"create", "list", "extract", "preview", "wav"}) {
    const ProgramResult r = znk({command, "--help"});
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_NE(r.out.find("counted from 0"), std::string::npos) << command << ": " << r.out;
  }
  EXPECT_NE(znk({"create", "--help"}).out.find("counted from 1"), std::string::npos);
}

// '-' streams the WAV to stdout with the streaming sizes; the samples are those a file gets.
TEST(ZnkOptions, WavToStdoutStreams) {
  TemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(writeLabel("label.png"));
  ASSERT_EQ(znk({"create", "s.znk", "-p", "label.png", media + "/consult.sid"}).status, 0);
  const ProgramResult streamed = znk({"wav", "s.znk", "0", "-", "--seconds=2"});
  ASSERT_EQ(streamed.status, 0) << streamed.err;
  const Bytes out(streamed.out.begin(), streamed.out.end());
  ASSERT_GT(out.size(), 44u);
  EXPECT_EQ(le32At(out, 4), 0xFFFFFFFFu);
  EXPECT_EQ(le32At(out, 40), 0xFFFFFFFFu);
  EXPECT_EQ(streamed.err.find("stdout: 2 seconds at "), 0u) << streamed.err;
  ASSERT_EQ(znk({"wav", "-q", "s.znk", "0", "file.wav", "-s", "2"}).status, 0);
  const Bytes file = readFile("file.wav");
  EXPECT_EQ(le32At(file, 4), file.size() - 8);
  EXPECT_EQ(le32At(file, 40), file.size() - 44);
  EXPECT_EQ(Bytes(out.begin() + 44, out.end()), Bytes(file.begin() + 44, file.end()));
}

// The template at the radii the player uses: the spindle, the label's place, the band of grooves
// with the player's ring for 2 songs at radius 87.5 (brightest, 64, on the right), and transparency
// outside the disc.
TEST(ZnkOptions, TheLabelTemplateMarksTheGroovesAndTheSpindle) {
  TemporaryFolder folder;
  ASSERT_EQ(znk({"template", "--songs", "2", "t.png"}).status, 0);
  PngImage image;
  std::string error;
  ASSERT_TRUE(pngRead("t.png", image, error)) << error;
  ASSERT_EQ(image.width, 256);
  const auto at = [&](int x, int y) {
    const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * 256 + x) * 4;
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  };
  EXPECT_EQ(at(0, 0), 0x00000000u);          // outside the disc
  EXPECT_EQ(at(127, 127), 0xC02020FFu);      // the spindle
  EXPECT_EQ(at(127, 100), 0xE8E2D0FFu);      // the label's place, radius 27.5
  EXPECT_EQ(at(127, 60), 0x26262CFFu);       // the grooves' band, radius 67.5
  EXPECT_EQ(at(215, 127), 0x404040FFu);      // the ring at 87.5, on the right
  EXPECT_EQ(at(127, 78), 0x4080E0FFu);       // the band's inner edge, radius 49.5
  EXPECT_EQ(znk({"template", "t.png"}).err, "znk: t.png: exists already (--force overwrites it)\n");
}

}  // namespace

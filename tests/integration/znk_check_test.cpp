// znk check, run as the built tool: a table of broken packages, each with the problem or warning the
// player would hit and the status it gives, and the checks of a disk folder as a whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/package_writer.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"
#include "support/sid_tunes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds package files byte by byte, runs znk check on them and compares its exit status and
// printed lines with what is expected. chunk() and picture() make the parts and operator+ joins
// them, so a case in the table reads as the layout of its file from byte 0. The faults are mostly
// patched into copies of two real tunes, and the offsets and sizes in the expected messages follow
// from the length of those files. One rule holds in both tests: a problem gives status 1, warnings
// alone leave it at 0.
const std::string media = ZUNK_MEDIA_DIR;

// The left side is taken by value, so the join grows a copy and named parts such as horizon can be
// used again in later cases.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The tag stands first and the body follows a header of 20 bytes. The table's offsets show it: the
// 143028 bytes of horizon.mod after one header put a tag at 143048.
Bytes chunk(const char* tag, const Bytes& body, std::int32_t identifier = 0) {
  Bytes out;
  appendChunk(out, tag, identifier, body);
  return out;
}

// A one-colour picture chunk. At the default side the pixels take 256 * 256 * 4 = 262144 bytes and
// 24 more stand before them, which is why a song placed after it is reported at 262168.
Bytes picture(int side = 256) {
  Bytes out;
  appendPictureChunk(out, side, side, transparentColor, std::vector<std::uint32_t>(static_cast<std::size_t>(side * side), 0x00404040));
  return out;
}

// The PSID header keeps its number of songs as a big-endian word at 0x0E; this sets the low byte
// and leaves the start song as it was.
Bytes withSubsongs(Bytes tune, std::uint8_t songs) {
  tune[0x0F] = songs;
  return tune;
}

TEST(ZnkCheck, EachBrokenPackageGivesItsProblemOrWarning) {
  TemporaryFolder folder;
  const Bytes horizon = readFile(media + "/horizon.mod"), consult = readFile(media + "/consult.sid");
  Bytes untitled = horizon;
  // A MOD begins with its title of 20 bytes. Clearing those and nothing else keeps the module
  // loadable, so the empty title is the only thing to warn about.
  std::fill(untitled.begin(), untitled.begin() + 20, 0);
  Bytes badVersion = consult;
  // The low byte of the big-endian PSID version, which stands at bytes 4 and 5.
  badVersion[5] = 9;
  // The song has to come last here: its declared size can only run past the end of the file if no
  // chunk follows it.
  Bytes cutShort = picture() + chunk("PTR2", horizon);
  const Bytes declared = le32(static_cast<std::uint32_t>(horizon.size() + 100));  // 100 bytes more than there are
  // The chunk's size field is the last four bytes of its header, just before the body, so it is
  // found by counting back from the end. It now declares 143128 bytes where 143028 follow.
  std::copy(declared.begin(), declared.end(), cutShort.end() - static_cast<std::ptrdiff_t>(horizon.size()) - 4);
  Bytes hundredAndOne = picture();
  // One song more than the player reads, with identifiers 0 to 100.
  for (int i = 0; i < 101; ++i) hundredAndOne = hundredAndOne + chunk("SIDP", consult, i);
  // Three letters added after the module join the P of the next chunk's PTR2 and spell SIDP across
  // the border. The chunk itself stays well formed, with a size that counts the three letters.
  Bytes endsInSid = horizon;
  endsInSid.insert(endsInSid.end(), {'S', 'I', 'D'});

  // The problem and warning texts are the part of a line that follows "p.znk: problem: " or
  // "p.znk: warning: ". They are searched for in the output, so other lines may stand beside them;
  // a case with both empty must match the whole output.
  struct Case {
    const char* name;
    Bytes file;
    const char* problem;  // empty: none
    const char* warning;  // empty: none
  } cases[] = {
      {"sound", chunk("PTR2", horizon) + picture(), "", ""},
      {"not a package", Bytes{'h', 'e', 'l', 'l', 'o'}, "no chunk found: not a package", ""},
      {"module that does not load", chunk("PTR2", Bytes(3000, 0x55)) + picture(),
       "song 0 (PTR2 at 0): libopenmpt cannot load it", ""},
      {"refused SID tune", chunk("SIDP", badVersion) + picture(),
       "song 0 (SIDP at 0): the player refuses this SID tune: unknown PSID version", ""},
      {"cut short", cutShort, "song 0 (PTR2 at 262168): cut short by the end of the file: 143028 of 143128 bytes", ""},
      {"no picture", chunk("PTR2", horizon), "no picture: the label and the icon are blank", ""},
      {"small picture", chunk("PTR2", horizon) + picture(16), "the picture is 16 x 16; the player draws 256 x 256", ""},
      {"101 songs", hundredAndOne, "101 song chunks; the player reads the first 100 and ignores the rest", ""},
      {"tag across a chunk's end", chunk("PTR2", endsInSid) + chunk("PTR2", horizon) + picture(),
       "the bytes at 143048 spell the tag SIDP across the end of the chunk before", ""},
      {"untitled module", chunk("PTR2", untitled) + picture(), "",
       "song 0 (PTR2 at 0): the module's title is empty: the window's title will end in \"- \""},
      {"several subsongs", chunk("SIDP", withSubsongs(consult, 3)) + picture(), "",
       "song 0 (SIDP at 0): 3 subsongs; only subsong 1, the start song, plays"},
      {"bytes between chunks", Bytes{'x', 'y', 'z', '1', '2'} + chunk("PTR2", horizon) + picture(), "",
       "5 bytes at 0 belong to no chunk"},
      // Tunes whose code the player breaks off, played for their first minute as the player plays them.
      {"SID init that never returns", chunk("SIDP", initNeverReturnsTune()) + picture(),
       "song 0 (SIDP at 0): the player stops this SID tune as it starts: stuck in 6510 code that never returns", ""},
      {"SID play of 1.3M instructions, CIA timer at 16 cycles", chunk("SIDP", busyPlayTune(10, 16)) + picture(),
       "song 0 (SIDP at 0): the player stops this SID tune as it starts: its 6510 code never returns or takes more "
       "than 10000000 instructions to start", ""},
      {"SID play of 9.9M instructions at 50 Hz", chunk("SIDP", busyPlayTune(75, 0)) + picture(),
       "song 0 (SIDP at 0): the player stops this SID tune as it starts: its 6510 code never returns or takes more "
       "than 10000000 instructions to start", ""},
      // Its 600th call, 599 / 50 = 11.98 s into the song, falls in the 65th block of 8192 samples: 64
      // blocks at 44100 Hz, 11.89 s, were played.
      {"SID play that stops returning at its 600th call", chunk("SIDP", playStopsReturningTune(440.0, 600)) + picture(),
       "song 0 (SIDP at 0): the player stops this SID tune after 11.9 s of sound: its 6510 code never returns or needs "
       "more time than real time allows (over 1000000 instructions a second of sound)", ""},
  };
  for (const Case& c : cases) {
    // The same name is written again for each case, since the expected lines begin with p.znk.
    writeFile("p.znk", c.file);
    const ProgramResult r = znk({"check", "p.znk"});
    // Decides the status as well as the search: a case that expects only a warning must still
    // return 0.
    const bool problem = *c.problem != '\0';
    EXPECT_EQ(r.status, problem ? 1 : 0) << c.name << ": " << r.out << r.err;
    if (problem) EXPECT_NE(r.out.find(std::string("p.znk: problem: ") + c.problem), std::string::npos) << c.name << ": " << r.out;
    if (*c.warning) EXPECT_NE(r.out.find(std::string("p.znk: warning: ") + c.warning), std::string::npos) << c.name << ": " << r.out;
    if (!problem && !*c.warning) EXPECT_EQ(r.out, "p.znk: ok\n0 problems, 0 warnings\n") << c.name;
    // A warning alone is not a problem: one line for it and a summary.
    if (!problem && *c.warning) EXPECT_NE(r.out.find("\n0 problems, 1 warning\n"), std::string::npos) << c.name << ": " << r.out;
  }
}

TEST(ZnkCheck, ADiskFolderIsCheckedAsThePlayerFindsIt) {
  TemporaryFolder folder;
  std::filesystem::create_directory("disk");
  const Bytes good = chunk("PTR2", readFile(media + "/horizon.mod")) + picture();
  // Ten packages bring out two warnings at once: more than the 8 the strip shows, and names that
  // sort as text. '0' sorts before... the third character decides nothing here, as 10-p.znk and
  // 2-p.znk already differ at '1' and '2', so 10 comes first.
  for (int i = 1; i <= 10; ++i) writeFile("disk/" + std::to_string(i) + "-p.znk", good);
  // A file that is no package. The summary below counts exactly the three warnings listed, so this
  // one must not add a fourth.
  writeFile("disk/readme.txt", Bytes{'n'});
  ProgramResult r = znk({"check", "disk"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const char* expected : {"disk: warning: no system.dat", "disk: warning: 10 packages: the strip shows 8 at a time",
                               "disk: warning: 10-p.znk comes before 2-p.znk on the disk", "disk/1-p.znk: ok\n",
                               "disk/9-p.znk: ok\n", "0 problems, 3 warnings\n"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << " in " << r.out;

  std::filesystem::create_directory("small");
  // A skin file of the wrong size is only a warning; the status of 1 below comes from b.znk.
  writeFile("small/system.dat", Bytes(100, 0));
  writeFile("small/a.znk", good);
  writeFile("small/b.znk", Bytes{'n', 'o'});
  r = znk({"check", "--json", "small"});
  EXPECT_EQ(r.status, 1);
  // Compared whole, which fixes the order as well: the folder's own entry comes first, then its
  // packages by name, and system.dat gets no entry of its own.
  EXPECT_EQ(r.out,
            "{\"files\": [\n"
            "  {\"name\": \"small\", \"problems\": [], \"warnings\": [\"system.dat has 100 bytes; a skin file has 758560\"]},\n"
            "  {\"name\": \"small/a.znk\", \"problems\": [], \"warnings\": []},\n"
            "  {\"name\": \"small/b.znk\", \"problems\": [\"no chunk found: not a package\"], \"warnings\": []}\n"
            "], \"problemCount\": 1, \"warningCount\": 1}\n");

  std::filesystem::create_directory("empty");
  // With -q the problem is still printed but the summary line is not, as the exact comparison
  // shows.
  r = znk({"check", "-q", "empty"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "empty: problem: no package files (*.znk): the player ends at once\n");
}

}  // namespace

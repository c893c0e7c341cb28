// Titles made from a disk's text: cleaned where they are formed (no control characters, UTF-8
// only, cut between characters), the minimised marquee stepping and cutting by characters, and the
// player's messages showing package names with their escapes spelled out.
#include <gtest/gtest.h>

#include <string>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <sys/stat.h>
#endif

#include "app/window_procedure.h"
#include "app/shell.h"
#include "audio/module_playback.h"
#include "data/catalog.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "state/title.h"
#include "support/captured_stderr.h"
#include "support/fixtures.h"
#include "support/offline_sound.h"
#include "support/player_fixture.h"

namespace {

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const std::string e = "\xC3\xA9";         // é, two bytes
const std::string euro = "\xE2\x82\xAC";  // €, three bytes

TEST(Title, OutsideTextIsCleanedWhereTheTitleIsFormed) {
  struct Case {
    const char* name;
    const char* format;
    std::string text, title;
  } cases[] = {
      {"a title escape", "Processing %s", "\x1B]0;owned\x07.znk", "Processing ?]0;owned?.znk"},
      {"clear screen", "ZUNK! Musicdisk - %s", "a\x1B[2Jb", "ZUNK! Musicdisk - a?[2Jb"},
      {"ISO 8859-1 bytes", "Processing %s", "caf\xE9.znk", "Processing caf?.znk"},
      {"an overlong slash", "Processing %s", "a\xC0\xAF" "b", "Processing a??b"},
      {"C1 CSI", "%s", "\xC2\x9B" "2J", "?2J"},
      {"UTF-8 is kept", "%s", "Caf" + e + " " + euro, "Caf" + e + " " + euro},
      // 18 bytes of prefix leave 81 of the 99: forty é (80 bytes), not half of the forty-first.
      {"cut between two-byte characters", "ZUNK! Musicdisk - %s", repeated(e, 60), "ZUNK! Musicdisk - " + repeated(e, 40)},
      // 81 bytes hold 27 € exactly.
      {"cut between three-byte characters", "ZUNK! Musicdisk - %s", repeated(euro, 40), "ZUNK! Musicdisk - " + repeated(euro, 27)},
      {"cut after an ASCII byte", "ZUNK! Musicdisk - %s", "x" + repeated(euro, 40), "ZUNK! Musicdisk - x" + repeated(euro, 26)},
  };
  for (const Case& c : cases) {
    char title[titleSize];
    formatTitle(title, c.format, c.text.c_str());
    EXPECT_EQ(std::string(title), c.title) << c.name;
  }
}

class Marquee : public ::testing::Test {
 protected:
  void SetUp() override { freshScriptedPlayer(); }
  void minimiseAt(std::uint32_t tick, const std::string& title) {
    formatTitle(player.titleText, "%s", title.c_str());
    scriptedSetTick(tick);
    windowProc(player.mainWindow, WM_ACTIVATE, std::uintptr_t{1} << 16, 0);
  }
  std::string passAt(std::uint32_t tick) {
    scriptedSetTick(tick);
    scrollMarquee();
    return scriptedTitle();
  }
};

TEST_F(Marquee, StepsAndCutsByCharacters) {
  const std::string title = "ZUNK! Musicdisk - " + repeated(euro, 20);  // 38 characters, 78 bytes
  minimiseAt(0, title);
  // The second copy ends before the first € that would not fit in the 99 bytes.
  EXPECT_EQ(std::string(player.marqueeText), title + " ZUNK! Musicdisk - ");
  // 57 characters: half is 28. A step is one character, whatever its bytes; 30 are shown.
  EXPECT_EQ(passAt(201), "UNK! Musicdisk - " + repeated(euro, 13));
  EXPECT_EQ(passAt(201 * 18), repeated(euro, 20) + " ZUNK! Mus");
  EXPECT_EQ(passAt(30 * 200 + 1), "NK! Musicdisk - " + repeated(euro, 14));  // step 30 is step 2
}

TEST_F(Marquee, AMarqueeOfTwoByteCharactersIsCutBetweenThem) {
  minimiseAt(0, repeated(e, 30));  // 60 bytes: 38 bytes are left for the second copy, 19 é
  EXPECT_EQ(std::string(player.marqueeText), repeated(e, 30) + " " + repeated(e, 19));
  EXPECT_EQ(passAt(201), repeated(e, 29) + " ");
}

TEST(PlayerMessages, PackageNamesAreShownWithTheirEscapesSpelledOut) {
  freshScriptedPlayer();
  startOfflineSound();
  captureStderr();
  startModuleSong("\x1B]0;owned\x07\x1B[2J.znk", 20, 1000);  // no such package: its message names it
  const std::string said = capturedStderr();
  stopOfflineSound();
  EXPECT_NE(said.find("zunk: \\x1b]0;owned\\x07\\x1b[2J.znk: module at 20: the package cannot be opened"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find('\x1B'), std::string::npos);
  EXPECT_EQ(said.find('\x07'), std::string::npos);
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// Windows file names cannot hold control characters; node has no FIFOs.
TEST(PlayerMessages, TheCatalogScanShowsAHostileNameCleanedAndEscaped) {
  TemporaryFolder folder;
  freshScriptedPlayer();
  // A FIFO: listed, and refused when opened (a package is a regular file).
  ASSERT_EQ(mkfifo("\x1B]0;owned\x07.znk", 0600), 0);
  captureStderr();
  scanPackages();
  const std::string said = capturedStderr();
  EXPECT_NE(said.find("zunk: \\x1b]0;owned\\x07.znk: cannot be read"), std::string::npos) << said;
  EXPECT_EQ(said.find('\x1B'), std::string::npos);
  bool processing = false;
  for (const std::string& t : scriptedTitles()) processing |= t == "Processing ?]0;owned?.znk";
  EXPECT_TRUE(processing);
}
#endif

}  // namespace

// Names and titles from a disk, run through the built znk: escape sequences in a package's file
// name, a module's title and a SID tune's name never reach the terminal raw, JSON output is UTF-8
// whatever the names hold, and web-index lists only names a strict UTF-8 decoder reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/package_writer.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string media = ZUNK_MEDIA_DIR;

// OSC 0 sets a terminal's title, CSI 2 J clears its screen.
const std::string titleEscape = "\x1B]0;owned\x07";
const std::string clearScreen = "\x1B[2J";

// A package whose module title and SID name hold both escapes.
Bytes hostilePackage() {
  Bytes module = readFile(media + "/horizon.mod");
  const std::string title = titleEscape + clearScreen;  // 13 of the 20 bytes of a MOD's title
  std::fill(module.begin(), module.begin() + 20, 0);
  std::copy(title.begin(), title.end(), module.begin());
  Bytes tune = readFile(media + "/consult.sid");
  std::fill(tune.begin() + 0x16, tune.begin() + 0x36, 0);  // the PSID name field, 32 bytes
  std::copy(title.begin(), title.end(), tune.begin() + 0x16);
  PackageContents contents;
  contents.songs = {{PTR2, module}, {SIDP, tune}};
  contents.picture = solidPicture(0x00336699);
  return buildPackage(contents);
}

// Every byte a terminal takes as text or a line end, and no other control character.
bool terminalSafe(const std::string& text) {
  for (const unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
  return true;
}

#ifndef _WIN32
// Windows file names cannot hold control characters; the titles are tried there alone.
const std::string hostileName = titleEscape + clearScreen + ".znk";
const std::string shownName = "\\x1b]0;owned\\x07\\x1b[2J.znk";
#else
const std::string hostileName = "hostile.znk";
const std::string shownName = "hostile.znk";
#endif

TEST(ZnkHostileText, EscapesFromADiskReachNoTerminal) {
  TemporaryFolder folder;
  writeFile(hostileName, hostilePackage());
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string shown;  // what the output must hold instead
  } cases[] = {
      {"list", {"list", hostileName}, shownName + ": 2 songs"},
      {"list shows the module's title", {"list", hostileName}, "\\x1b]0;owned\\x07\\x1b[2J"},
      {"check", {"check", hostileName}, shownName},
      {"extract", {"extract", hostileName, "out"}, shownName + " -> out:"},
      {"an error naming the file", {"list", hostileName + ".gone"}, "znk: " + shownName + ".gone: "},
  };
  for (const Case& c : cases) {
    const ProgramResult r = znk(c.arguments);
    EXPECT_TRUE(terminalSafe(r.out)) << c.name << ": " << r.out;
    EXPECT_TRUE(terminalSafe(r.err)) << c.name << ": " << r.err;
    EXPECT_NE((r.out + r.err).find(c.shown), std::string::npos) << c.name << ": " << r.out << r.err;
  }
}

TEST(ZnkHostileText, JsonOutputIsUtf8WhateverTheNamesHold) {
  TemporaryFolder folder;
#ifndef _WIN32
  const std::string name = "caf\xE9.znk";  // ISO 8859-1, not UTF-8
  const std::string inJson = "\"caf\\ufffd.znk\"";
#else
  const std::string name = "cafe.znk";
  const std::string inJson = "\"cafe.znk\"";
#endif
  writeFile(name, hostilePackage());
  for (const char* command : {"list", "check"}) {
    const ProgramResult r = znk({command, "--json", name});
    EXPECT_NE(r.out.find(inJson), std::string::npos) << command << ": " << r.out;
    EXPECT_TRUE(terminalSafe(r.out)) << command << ": " << r.out;
    for (const unsigned char c : r.out) EXPECT_LT(c, 0x80) << command << ": every other character is escaped";
  }
  EXPECT_NE(znk({"list", "--json", name}).out.find("\"title\": \"\\u001b]0;owned\\u0007\\u001b[2J\""), std::string::npos);
}

#ifndef _WIN32
TEST(ZnkHostileText, WebIndexListsOnlyStrictUtf8Names) {
  TemporaryFolder folder;
  writeFile("system.dat", makeSkin());
  struct Case {
    std::string name;
    bool listed;
  } cases[] = {
      {"plain.znk", true},
      {"caf\xC3\xA9.znk", true},
      {"note\xF0\x9F\x8E\xB5.znk", true},
      {"max\xF4\x8F\xBF\xBF.znk", true},
      {"overlong\xC0\xAF.znk", false},
      {"surrogate\xED\xA0\x80.znk", false},
      {"latin\xE9.znk", false},
      {"five\xF8\x88\x80\x80\x80.znk", false},
      {"past\xF4\x90\x80\x80.znk", false},
      {"cut\xE2\x82.znk", false},
  };
  for (const Case& c : cases) writeFile(c.name, hostilePackage());
  const ProgramResult r = znk({"web-index", "."});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes bytes = readFile("index.json");
  const std::string index(bytes.begin(), bytes.end());
  for (const Case& c : cases) {
    EXPECT_EQ(index.find("{\"name\": \"" + c.name + "\"") != std::string::npos, c.listed) << c.name;
  }
  EXPECT_NE(r.err.find("znk: overlong\\xc0\\xaf.znk: left out, its name is not UTF-8"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("znk: surrogate\\xed\\xa0\\x80.znk: left out"), std::string::npos) << r.err;
  EXPECT_TRUE(terminalSafe(r.err));
}
#endif

}  // namespace

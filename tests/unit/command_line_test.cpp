// The player's command line: options, operands, the environment they override, and the one-line
// errors with status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/fixtures.h"

namespace {

// Hands word lists to parseCommandLine as a shell would and checks the options, exit status and
// text that come back. parse builds the argument array and gives the parser two temporary files in
// place of stdout and stderr; drain turns each into a string, so one Parsed holds the whole result
// of a call. The environment is shared by the whole process, so the fixture clears both ZUNK
// variables before and after each test. It also lays out the small disk folder that the operands
// name.
struct Parsed {
  CommandLine line;
  std::string out, err;
};

// Takes over f and closes it, which also deletes a tmpfile, so each file can be drained once. The
// rewind is needed because the position still stands at the end of what the parser wrote.
std::string drain(std::FILE* f) {
  std::rewind(f);
  std::string text;
  // c is an int so that EOF stays distinct from a byte of 0xFF; the cast comes only after that
  // test.
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// Takes the words by value because it puts the program's name in front and hands out writable
// pointers into them.
Parsed parse(std::vector<std::string> words) {
  words.insert(words.begin(), "zunk");
  std::vector<char*> argv;
  // The pointers borrow each string's own buffer, so words must not grow or shrink from here until
  // the parser returns; that is why the program name goes in first.
  for (std::string& w : words) argv.push_back(w.data());
  // A null ends the array as it does in main, but is not counted: {"--scale", "2"} gives a count
  // of 3 and four pointers.
  argv.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Parsed p;
  p.line = parseCommandLine(static_cast<int>(words.size()), argv.data(), out, err);
  p.out = drain(out);
  p.err = drain(err);
  return p;
}

class CommandLineTest : public ::testing::Test {
 protected:
  // A ZUNK variable set in the shell that starts the tests would otherwise change the expected
  // defaults. The package and the text file get the same content, so accepting one and refusing
  // the other rests on the name.
  void SetUp() override {
    unsetenv("ZUNK_SCALE");
    unsetenv("ZUNK_UNPACED");
    std::filesystem::create_directory("disk");
    writeFile("disk/b.znk", {1});
    writeFile("disk/notes.txt", {1});
  }
  void TearDown() override {
    unsetenv("ZUNK_SCALE");
    unsetenv("ZUNK_UNPACED");
  }
  // As a member it is constructed before SetUp and destroyed after TearDown, so it is there
  // whenever the fixture writes its files.
  TemporaryFolder folder;
};

// An empty folder means that none was named, which differs from the "." that a package in the
// current folder gives.
TEST_F(CommandLineTest, NoArgumentsPlayTheCurrentFolderAsTheLayerChooses) {
  const Parsed p = parse({});
  EXPECT_TRUE(p.line.run);
  EXPECT_EQ(p.line.options.folder, "");
  EXPECT_EQ(p.line.options.firstPackage, "");
  EXPECT_EQ(p.line.options.soundAnswer, "");
  EXPECT_EQ(p.line.options.scale, 0);
  EXPECT_FALSE(p.line.options.unpaced);
  EXPECT_EQ(p.err, "");
}

struct Accepted {
  std::vector<std::string> words;
  // A package operand is split at its last folder: disk/b.znk gives the folder disk and the first
  // package b.znk, while a folder operand is kept as typed, slash included.
  std::string folder, firstPackage, sound;
  // 0 stands both for auto and for no scale given.
  std::int32_t scale;
  bool unpaced;
};

TEST_F(CommandLineTest, AcceptedLines) {
  const Accepted cases[] = {
      {{"disk"}, "disk", "", "", 0, false},
      {{"disk/"}, "disk/", "", "", 0, false},
      {{"disk/b.znk"}, "disk", "b.znk", "", 0, false},
      {{"b.znk"}, "", "", "", 0, false},  // replaced below: a package in the current folder
      {{"--scale", "2", "disk"}, "disk", "", "", 2, false},
      {{"--scale=8"}, "", "", "", 8, false},
      {{"--scale=auto"}, "", "", "", 0, false},
      {{"--sound=nosound", "--unpaced"}, "", "", "nosound", 0, true},
      {{"--sound", "device:Built-in Audio"}, "", "", "device:Built-in Audio", 0, false},
      {{"--sound=cancel", "--", "disk"}, "disk", "", "cancel", 0, false},
      {{"disk", "--sound=default"}, "disk", "", "default", 0, false},  // options after the operand
  };
  // The parser refuses operands that do not exist, so the package must be there before the loop.
  writeFile("b.znk", {1});
  for (const Accepted& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const Parsed p = parse(c.words);
    ASSERT_TRUE(p.line.run) << p.err;
    EXPECT_EQ(p.err, "");
    // This row is checked against the literals below and skips the column comparisons, so changing
    // its columns in the table changes nothing.
    if (c.words == std::vector<std::string>{"b.znk"}) {
      EXPECT_EQ(p.line.options.folder, ".");
      EXPECT_EQ(p.line.options.firstPackage, "b.znk");
      continue;
    }
    EXPECT_EQ(p.line.options.folder, c.folder);
    EXPECT_EQ(p.line.options.firstPackage, c.firstPackage);
    EXPECT_EQ(p.line.options.soundAnswer, c.sound);
    EXPECT_EQ(p.line.options.scale, c.scale);
    EXPECT_EQ(p.line.options.unpaced, c.unpaced);
  }
}

struct Refused {
  std::vector<std::string> words;
  // The whole text of stderr, newline included, so a second line or a missing newline fails the
  // comparison.
  std::string message;
};

// The folder in the last case exists, so its refusal comes from the number of operands and not
// from the lookup. For --sound=device: the name is empty; the first colon in the message belongs
// to the word, the second is the separator.
TEST_F(CommandLineTest, RefusedLinesSayWhyInOneLineWithStatus2) {
  const Refused cases[] = {
      {{"--bogus"}, "zunk: unknown option --bogus (zunk --help lists the options)\n"},
      {{"-x"}, "zunk: unknown option -x (zunk --help lists the options)\n"},
      {{"--scale"}, "zunk: --scale needs a value (zunk --help lists the options)\n"},
      {{"--scale=0"}, "zunk: --scale=0: the scale is auto or 1 to 8\n"},
      {{"--scale=9"}, "zunk: --scale=9: the scale is auto or 1 to 8\n"},
      {{"--scale=2x"}, "zunk: --scale=2x: the scale is auto or 1 to 8\n"},
      {{"--sound=loud"}, "zunk: --sound=loud: the answer is default, nosound, cancel or device:NAME\n"},
      {{"--sound=device:"}, "zunk: --sound=device:: the answer is default, nosound, cancel or device:NAME\n"},
      {{"missing"}, "zunk: missing: no such folder or package\n"},
      {{"disk/missing.znk"}, "zunk: disk/missing.znk: no such folder or package\n"},
      {{"disk/notes.txt"}, "zunk: disk/notes.txt: not a folder or a package (*.znk)\n"},
      {{"disk", "disk"}, "zunk: disk: one disk folder or package at most\n"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const Parsed p = parse(c.words);
    EXPECT_FALSE(p.line.run);
    EXPECT_EQ(p.line.exitStatus, 2);
    EXPECT_EQ(p.err, c.message);
    EXPECT_EQ(p.out, "");
  }
}

TEST_F(CommandLineTest, HelpListsTheOptionsAndKeysAndVersionIsTheProjects) {
  // In -hV the two short options share one word, and help is what gets printed.
  for (const char* help : {"--help", "-h", "-hV"}) {
    const Parsed p = parse({help});
    EXPECT_FALSE(p.line.run);
    EXPECT_EQ(p.line.exitStatus, 0);
    // rfind with position 0 can match only at the very start, so this tests that the output begins
    // with the usage line.
    EXPECT_EQ(p.out.rfind("Usage: zunk [OPTIONS] [DISK-FOLDER | PACKAGE.znk]\n", 0), 0u) << p.out;
    for (const char* item : {"--sound=ANSWER", "--scale=N|auto", "--unpaced", "--version", "Left, Right",
                             "Up, Down", "Page Up, Page Down", "Home", "q, Ctrl+Q"})
      EXPECT_NE(p.out.find(item), std::string::npos) << item;
  }
  const Parsed v = parse({"--version"});
  EXPECT_FALSE(v.line.run);
  EXPECT_EQ(v.line.exitStatus, 0);
  // The macro must expand to a string literal, since it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(v.out, "zunk " ZUNK_PROJECT_VERSION "\n");
  EXPECT_EQ(parse({"-V"}).out, v.out);
}

TEST_F(CommandLineTest, TheEnvironmentStandsInForOptionsThatAreNotGiven) {
  setenv("ZUNK_SCALE", "3", 1);
  setenv("ZUNK_UNPACED", "1", 1);
  Parsed p = parse({});
  EXPECT_EQ(p.line.options.scale, 3);
  EXPECT_TRUE(p.line.options.unpaced);
  // ZUNK_SCALE is still 3 here, so the 0 can only come from the option.
  EXPECT_EQ(parse({"--scale=auto"}).line.options.scale, 0) << "the option wins";

  setenv("ZUNK_SCALE", "big", 1);
  setenv("ZUNK_UNPACED", "0", 1);
  p = parse({});
  EXPECT_TRUE(p.line.run) << "a bad variable is not a bad command line";
  EXPECT_EQ(p.line.options.scale, 0);
  EXPECT_FALSE(p.line.options.unpaced);
  EXPECT_EQ(p.err, "zunk: ZUNK_SCALE=big is not auto or 1 to 8; using auto\n");
}

// -1 marks a refused text, which leaves 0 free for auto. The whole text must fit: 10 is not read
// as 1, 2.0 not as 2, and capitals do not count as auto.
TEST_F(CommandLineTest, ScaleWords) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"auto", 0}, {"1", 1}, {"4", 4}, {"8", 8}, {"0", -1}, {"9", -1}, {"10", -1}, {"", -1}, {"2.0", -1}, {"AUTO", -1}};
  for (const auto& [text, scale] : cases) EXPECT_EQ(scaleFromText(text), scale) << text;
}

TEST_F(CommandLineTest, MessagesNameTheFolderGivenOrTheCurrentOne) {
  PlayerOptions options;
  EXPECT_EQ(folderForMessages(options), std::filesystem::current_path().string());
  options.folder = "disk";
  EXPECT_EQ(folderForMessages(options), "disk");
}

// What the settings file may and may not change: a scale given by an option or ZUNK_SCALE (auto
// too) is the user's word for this run; --no-config keeps the file out of it.
TEST_F(CommandLineTest, AScaleGivenAndNoConfigAreKnown) {
  const struct Case {
    std::vector<std::string> words;
    const char* environment;  // ZUNK_SCALE, or null
    // scaleGiven separates an explicit auto from silence, which options.scale cannot do because
    // both give 0.
    bool scaleGiven, noConfig;
  } cases[] = {
      {{}, nullptr, false, false},
      {{"--scale=2"}, nullptr, true, false},
      {{"--scale=auto"}, nullptr, true, false},
      {{}, "3", true, false},
      {{}, "big", false, false},  // said and ignored: not given
      {{"--no-config"}, nullptr, false, true},
      {{"--no-config", "--scale", "4", "disk"}, nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    // Rows share one environment, so a null must remove the variable; otherwise the value of an
    // earlier row would still be set.
    if (c.environment) setenv("ZUNK_SCALE", c.environment, 1);
    else unsetenv("ZUNK_SCALE");
    const Parsed p = parse(c.words);
    ASSERT_TRUE(p.line.run) << p.err;
    EXPECT_EQ(p.line.options.scaleGiven, c.scaleGiven);
    EXPECT_EQ(p.line.options.noConfig, c.noConfig);
  }
}

}  // namespace

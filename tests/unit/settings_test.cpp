// The remembered settings: the key = value text and the file it lives in, read defensively (no
// waiting on a FIFO, a bounded size, a broken file is one line and the defaults) and written
// atomically.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <string>

#include "app/settings.h"
#include "platform/settings_file.h"
#include "support/captured_stderr.h"
#include "support/fixtures.h"

namespace {

// One settings text and what parseSettings must make of it. A false result does not mean the
// defaults throughout: lines that were understood still count, so volume = 10, colour = red, scale
// = 2 returns false yet leaves volume 10 and scale 2.
struct Parse {
  const char* text;
  bool understood;
  const char* sound;
  std::int32_t scale, volume;
  const char* complaint;  // the first problem, as said
};

// The defaults are sound "", scale 0 (auto) and volume 64.
const Parse parses[] = {
    {"", true, "", 0, 64, ""},
    {"volume = 48\n", true, "", 0, 48, ""},
    {"volume=0\nscale=8\nsound=nosound", true, "nosound", 8, 0, ""},
    {"  sound =  device:Built-in Audio Analog Stereo  \r\n", true, "device:Built-in Audio Analog Stereo", 0, 64, ""},
    {"sound = device:a = b # c\n", true, "device:a = b # c", 0, 64, ""},
    {"# a comment = 3\n\n   \n\tscale = auto\n", true, "", 0, 64, ""},
    {"scale = 3\nscale = auto\n", true, "", 0, 64, ""},
    {"volume = 65\n", false, "", 0, 64, "line 1: volume is not 0 to 64"},
    {"volume = -1\n", false, "", 0, 64, "line 1: volume is not 0 to 64"},
    {"volume = 4x\n", false, "", 0, 64, "line 1: volume is not 0 to 64"},
    {"volume = 00000048\n", false, "", 0, 64, "line 1: volume is not 0 to 64"},
    {"volume =\n", false, "", 0, 64, "line 1: volume is not 0 to 64"},
    {"scale = 0\n", false, "", 0, 64, "line 1: scale is not auto or 1 to 8"},
    {"scale = 9\n", false, "", 0, 64, "line 1: scale is not auto or 1 to 8"},
    {"sound = default\n", false, "", 0, 64, "line 1: sound is not nosound or device:NAME"},
    {"sound = device:\n", false, "", 0, 64, "line 1: sound is not nosound or device:NAME"},
    {"volume = 10\ncolour = red\nscale = 2\n", false, "", 2, 10, "line 2: not a setting of the player"},
    {"volume 10\nvolume = 70\n", false, "", 0, 64, "line 1: not key = value"},
    {"\x89PNG\r\n\x1a\n", false, "", 0, 64, "line 1: not key = value"},
};

// The instantiation below runs under the suite name Lines/SettingsText, so the plain TEST named
// SettingsText further down does not mix two fixture classes in one suite, which GoogleTest
// refuses.
class SettingsText : public ::testing::TestWithParam<Parse> {};

// Each case parses into a newly made PlayerSettings, so a value its text does not set, or sets
// wrongly, must still be the default afterwards.
TEST_P(SettingsText, Parses) {
  const Parse& c = GetParam();
  PlayerSettings s;
  char complaint[96];
  // The buffer starts uninitialised and is compared in every case, so the parser has to leave an
  // empty string in it on success too.
  EXPECT_EQ(parseSettings(c.text, &s, complaint, sizeof complaint), c.understood) << c.text;
  EXPECT_STREQ(s.sound, c.sound);
  EXPECT_EQ(s.scale, c.scale);
  EXPECT_EQ(s.volume, c.volume);
  EXPECT_STREQ(complaint, c.complaint);
}

INSTANTIATE_TEST_SUITE_P(Lines, SettingsText, ::testing::ValuesIn(parses));

// Formats two sets of settings, one with every value changed and one with the defaults, and parses
// the first back.
TEST(SettingsText, AFormattedFileReadsBackTheSame) {
  PlayerSettings s;
  std::snprintf(s.sound, sizeof s.sound, "device:Speakers (USB)");
  s.scale = 3;
  s.volume = 17;
  // One byte more than the largest file, for the terminating zero.
  char text[settingsFileLimit + 1];
  formatSettings(s, text, sizeof text);
  EXPECT_NE(std::strstr(text, "\nsound = device:Speakers (USB)\nscale = 3\nvolume = 17\n"), nullptr) << text;
  PlayerSettings back;
  back.volume = 0;
  // A caller that does not want the complaint may pass null with size 0.
  EXPECT_TRUE(parseSettings(text, &back, nullptr, 0));
  EXPECT_STREQ(back.sound, "device:Speakers (USB)");
  EXPECT_EQ(back.scale, 3);
  EXPECT_EQ(back.volume, 17);

  // An empty sound gets no line, and the word may not turn up anywhere else in the text either.
  // Scale 0 has to be written as auto, because the parser refuses "scale = 0".
  formatSettings(PlayerSettings{}, text, sizeof text);
  EXPECT_EQ(std::strstr(text, "sound"), nullptr) << text;
  EXPECT_NE(std::strstr(text, "scale = auto\nvolume = 64\n"), nullptr) << text;
}

// The file itself, in a fresh home for each test. Its place and its special cases (links, FIFOs,
// modes) are the POSIX backend's; the Windows one keeps it under %APPDATA%.
#ifndef _WIN32
class SettingsFile : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  std::string config;
  // Only the variables are set here; neither folder is made. A test thus starts with no settings
  // folder at all, and put or saveSettings has to create it. HOME points into the temporary folder
  // as well, so the fallback path stays inside it.
  void SetUp() override {
    config = folder.path() + "/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("HOME", (folder.path() + "/home").c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  std::string path() const { return config + "/zunk/zunk.conf"; }
  // Puts a file in place without going through saveSettings. mkdir makes one level at a time, so
  // the outer folder comes first; its result is ignored because the folders may already exist.
  void put(const std::string& text) {
    mkdir(config.c_str(), 0700);
    mkdir((config + "/zunk").c_str(), 0700);
    writeFile(path(), std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  std::string contents() const {
    const auto bytes = readFile(path());
    return std::string(bytes.begin(), bytes.end());
  }
  // What loadSettings says on stderr, and the settings.
  PlayerSettings load(std::string* said) {
    // Capturing has to begin before the load, and the text replaces what was in said, so a string
    // can be reused from one load to the next.
    captureStderr();
    const PlayerSettings s = loadSettings();
    *said = capturedStderr();
    return s;
  }
  // Counts what a folder holds apart from "." and "..". A longer name with a leading dot counts,
  // so a hidden temporary copy would be noticed. A folder that cannot be opened gives 0.
  int entries(const std::string& dir) const {
    int n = 0;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) n += e->d_name[0] != '.' || std::strlen(e->d_name) > 2;
      closedir(d);
    }
    return n;
  }
};

TEST_F(SettingsFile, LivesWhereTheBaseDirectoriesSay) {
  char p[512];
  ASSERT_TRUE(settingsFilePath(p, sizeof p));
  EXPECT_EQ(std::string(p), path());
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
  ASSERT_TRUE(settingsFilePath(p, sizeof p));
  EXPECT_EQ(std::string(p), folder.path() + "/home/.config/zunk/zunk.conf");
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(settingsFilePath(p, sizeof p));
  EXPECT_EQ(std::string(p), folder.path() + "/home/.config/zunk/zunk.conf");
}

TEST_F(SettingsFile, NoFileIsTheDefaultsSilently) {
  std::string said;
  const PlayerSettings s = load(&said);
  EXPECT_EQ(said, "");
  EXPECT_STREQ(s.sound, "");
  EXPECT_EQ(s.volume, 64);
}

TEST_F(SettingsFile, WrittenWholeIntoAFolderOfItsOwnAndReadBack) {
  PlayerSettings s;
  std::snprintf(s.sound, sizeof s.sound, "nosound");
  s.volume = 12;
  std::string said;
  // Every test that saves loads first, so that saveSettings follows a load of whatever is in
  // place.
  load(&said);
  saveSettings(s);
  struct stat status;
  ASSERT_EQ(stat((config + "/zunk").c_str(), &status), 0);
  // The mask drops the file type bits and leaves the permissions: the owner alone may enter the
  // new folder.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_NE(contents().find("sound = nosound\n"), std::string::npos) << contents();
  // Nothing but the file is left in its folder: the temporary copy was renamed onto it.
  EXPECT_EQ(entries(config + "/zunk"), 1);
  const PlayerSettings back = load(&said);
  EXPECT_EQ(said, "");
  EXPECT_STREQ(back.sound, "nosound");
  EXPECT_EQ(back.volume, 12);
}

// A link in the file's place is the user's (a dotfiles checkout): the settings are written through to
// its target, the link kept. A target that is not a settings file, and a link to nothing, are left
// alone, and the line at the end says so.
TEST_F(SettingsFile, ALinkInItsPlaceIsWrittenThroughToItsTarget) {
  const std::string target = folder.path() + "/dotfiles/zunk.conf";
  const struct Case {
    const char* name;
    const char* target;  // null: the link leads nowhere
    const char* after;   // the target afterwards
    const char* said;    // what saveSettings says, "" for nothing
  } cases[] = {
      {"a settings file", "# mine\nvolume = 1\n", "# mine\nvolume = 64\nscale = auto\n", ""},
      {"not a settings file", "keep", "keep", "cannot be written (not a settings file: it is left as it is)"},
      {"nothing", nullptr, nullptr, "cannot be written (a link to nothing that exists; it is left as it is)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put("");
    unlink(path().c_str());
    std::filesystem::remove_all(folder.path() + "/dotfiles");
    mkdir((folder.path() + "/dotfiles").c_str(), 0700);
    if (c.target) writeFile(target, std::vector<std::uint8_t>(c.target, c.target + std::strlen(c.target)));
    ASSERT_EQ(symlink(target.c_str(), path().c_str()), 0);
    std::string said;
    load(&said);
    captureStderr();
    saveSettings(PlayerSettings{});
    said = capturedStderr();
    if (c.said[0]) {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    } else {
      EXPECT_EQ(said, "");
    }
    struct stat status;
    ASSERT_EQ(lstat(path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link was replaced";
    if (c.after) {
      const auto bytes = readFile(target);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.after);
    } else {
      EXPECT_FALSE(fileExists(target));
    }
    EXPECT_EQ(entries(folder.path() + "/dotfiles"), c.target ? 1 : 0) << "a temporary copy is left beside the target";
  }
}

// A file the player could not read as its own holds someone's bytes: it is never replaced, whatever
// the run would remember, and the end says so in one line.
TEST_F(SettingsFile, AFileThePlayerCouldNotReadIsNeverReplaced) {
  std::string comments;
  while (comments.size() < 5000) comments += "# a note of the user's own, kept for years\n";
  const struct Case {
    const char* name;
    std::string bytes;
    bool unreadable;
    const char* reason;
  } cases[] = {
      {"5000 bytes of comments", comments, false, "larger than a settings file can be"},
      {"10 MB", std::string(10 << 20, 'x'), false, "larger than a settings file can be"},
      {"a NUL byte", std::string("volume = 3\n\0more\n", 18), false, "not a text file"},
      {"another program's format", "[General]\nvolume: 3\n", false, "not a settings file"},
      {"a terminal's escape", "volume = 3\n\x1b]0;title\x07\n", false, "not a settings file"},
      {"unreadable", "volume = 3\n", true, "Permission denied"},
  };
  PlayerSettings changed;
  changed.volume = 7;
  std::snprintf(changed.sound, sizeof changed.sound, "nosound");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.unreadable && geteuid() == 0) continue;  // root reads it anyway
    put(c.bytes);
    if (c.unreadable) chmod(path().c_str(), 0);
    struct stat before;
    ASSERT_EQ(stat(path().c_str(), &before), 0);
    std::string said;
    EXPECT_EQ(load(&said).volume, 64);
    captureStderr();
    saveSettings(changed);
    said = capturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(std::string("cannot be written (") + c.reason + ": it is left as it is)"), std::string::npos) << said;
    struct stat after;
    ASSERT_EQ(stat(path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    chmod(path().c_str(), 0600);
    const auto bytes = readFile(path());
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == c.bytes) << "the file changed";
    EXPECT_EQ(entries(config + "/zunk"), 1);
  }
}

// A file the player rewrites keeps what it does not own: comments, blank lines and lines of other
// keys stay, byte for byte and in place; its own lines take the new values (a line already saying
// the value stays as the user spaced it); a setting without a line gets one at the end.
TEST_F(SettingsFile, ARewrittenFileKeepsItsCommentsAndOtherLines) {
  const struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"# my notes\nvolume = 10\n\n# from the laptop\ncolour = blue\nscale=2\n",
       "# my notes\nvolume = 20\n\n# from the laptop\ncolour = blue\nscale=2\n"},
      {"# only a comment", "# only a comment\nscale = 2\nvolume = 20\n"},
      {"volume = 5\r\n  sound = nosound \nvolume = 6\n", "volume = 20\n  sound = nosound \nvolume = 20\nscale = 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    put(c.before);
    std::string said;
    PlayerSettings s = load(&said);
    s.volume = 20;
    s.scale = 2;
    captureStderr();
    saveSettings(s);
    EXPECT_EQ(capturedStderr(), "");
    EXPECT_EQ(contents(), c.after);
  }
}

// A file where the player's folder zunk/ should be is named plainly.
TEST_F(SettingsFile, AFileWhereItsFolderShouldBeIsNamedPlainly) {
  mkdir(config.c_str(), 0700);
  writeFile(config + "/zunk", {'x'});
  std::string said;
  load(&said);
  captureStderr();
  saveSettings(PlayerSettings{});
  said = capturedStderr();
  EXPECT_NE(said.find("cannot be written (a file, not a folder, is where the folder " + config + "/zunk should be)"),
            std::string::npos)
      << said;
  EXPECT_EQ(readFile(config + "/zunk"), (std::vector<std::uint8_t>{'x'}));
}

TEST_F(SettingsFile, AnUnchangedFileIsNotWrittenAgain) {
  PlayerSettings s;
  s.volume = 30;
  std::string said;
  load(&said);
  saveSettings(s);
  struct stat before, after;
  ASSERT_EQ(stat(path().c_str(), &before), 0);
  EXPECT_EQ(load(&said).volume, 30);
  saveSettings(s);
  ASSERT_EQ(stat(path().c_str(), &after), 0);
  // A save renames a new file onto the old one, which would give the name another inode; the same
  // inode means nothing was replaced.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

// Each unusable file is one line on stderr and every default, and the start is not held up.
TEST_F(SettingsFile, BrokenFilesAreOneLineAndTheDefaults) {
  // make is a plain function pointer, so its lambdas cannot capture and get the path as an
  // argument. said is only a part of the expected line.
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
    const char* said;
  } cases[] = {
#ifndef __EMSCRIPTEN__  // no FIFOs under node (see package_reader_test.cpp)
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "a FIFO, not a file"},
#endif
      {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0700); }, "a folder, not a file"},
      {"too large", [](const std::string& p) { writeFile(p, std::vector<std::uint8_t>(settingsFileLimit + 1, '#')); },
       "larger than a settings file can be"},
      {"not text", [](const std::string& p) { writeFile(p, {'v', 'o', 'l', 'u', 'm', 'e', '=', '1', 0, '\n'}); },
       "not a text file"},
      {"unreadable", [](const std::string& p) { writeFile(p, {'v', '=', '1'}); chmod(p.c_str(), 0); },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    // Permission bits do not stop root, so the file would be read.
    if (std::string(c.name) == "unreadable" && geteuid() == 0) continue;  // root reads it anyway
    // Leaves the folder in place and the name free for make.
    put("");
    unlink(path().c_str());
    c.make(path());
    std::string said;
    const PlayerSettings s = load(&said);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
    EXPECT_NE(said.find("using the default settings"), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(s.volume, 64) << c.name;
    EXPECT_STREQ(s.sound, "") << c.name;
    // rmdir removes only the folder and unlink only the other kinds; the call that does not fit
    // fails harmlessly. Something left behind would be in the way of the next case's put, and a
    // FIFO could make it wait for a reader.
    rmdir(path().c_str());
    unlink(path().c_str());
  }
}

TEST_F(SettingsFile, ALineNotUnderstoodIsOneLineAndItsDefault) {
  put("sound = nosound\nvolume = loud\nscale = 2\nvolume = 99\n");
  std::string said;
  const PlayerSettings s = load(&said);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("line 2: volume is not 0 to 64"), std::string::npos) << said;
  EXPECT_STREQ(s.sound, "nosound");
  EXPECT_EQ(s.scale, 2);
  EXPECT_EQ(s.volume, 64);
}

// A folder full of something in the file's place cannot be renamed over, even by root.
TEST_F(SettingsFile, AFileThatCannotBeWrittenIsOneLineAndLeftAsItWas) {
  put("");
  unlink(path().c_str());
  ASSERT_EQ(mkdir(path().c_str(), 0700), 0);
  writeFile(path() + "/inside", {'x'});
  std::string said;
  load(&said);
  // A new capture, so that the load's own complaint about the folder is not counted with the
  // save's.
  captureStderr();
  saveSettings(PlayerSettings{});
  said = capturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("cannot be written"), std::string::npos) << said;
  EXPECT_TRUE(fileExists(path() + "/inside"));
  // The one entry is the folder standing in the file's place.
  EXPECT_EQ(entries(config + "/zunk"), 1);  // no temporary copy left beside it
  // rmdir takes only an empty folder, so the file inside goes first.
  unlink((path() + "/inside").c_str());
  rmdir(path().c_str());
}

#endif

}  // namespace

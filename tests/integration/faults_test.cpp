// The whole player in-process (scripted window, offline sound) when its files go wrong under it: a
// package deleted or cut short while the player runs and then opened, something else named temp.mod,
// a disk that fills up, no skin, a package whose every song is bad. In every case the loop goes on presenting
// frames until the window is closed, each fault is one line on stderr, the exit status is 0, and the
// folder ends as it was: nothing lost, nothing written but temp.mod (gone again at the end).
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/shell.h"
#include "app/window_procedure.h"
#include "audio/sid_playback.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/captured_stderr.h"
#include "support/fixtures.h"
#include "support/offline_sound.h"
#include "support/player_fixture.h"
#include "support/sid_tunes.h"
#include "support/sound_support.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* temporaryModule = "temp.mod";

// What the folder holds: each entry's kind and, for a file, its bytes. Links are not followed.
std::map<std::string, std::string> folderContents() {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      contents[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "folder of " + std::to_string(std::distance(fs::directory_iterator(entry.path()), {}));
    } else if (!entry.is_regular_file()) {
      contents[name] = "special file";  // never opened: a FIFO would block
    } else {
      const std::vector<std::uint8_t> bytes = readFile(name);
      contents[name] = std::string(bytes.begin(), bytes.end());
    }
  }
  return contents;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

PackageContents packageOf(std::vector<PackageSong> songs, std::uint32_t colour) {
  PackageContents contents;
  contents.songs = std::move(songs);
  contents.picture = solidPicture(colour);
  return contents;
}

PackageSong goodModule() { return {PTR2, makeTinyModule(3, "good module")}; }
PackageSong goodTune() { return {SIDP, toneTune({440.0}, 1)}; }

// Pointer gestures as a person makes them, queued for the player's window.
void dropIconOnTheRecord(int slot) {
  scriptedPointer(WM_LBUTTONDOWN, 42 + 45 * slot, 22);
  scriptedPointer(WM_MOUSEMOVE, 116, 172);
  scriptedPointer(WM_LBUTTONUP, 116, 172);
}

// Swings the arm from where it rests to the middle of song `song` of the open package.
void swingArmToSong(int song) {
  // Far enough left of the pivot that every song's angle keeps the pointer left of and above it.
  constexpr int pressX = 150, pressY = 200;
  const double grab = pointerAngle(pressX, pressY);
  const double wanted = (song + 0.5) / (2.0 * player.currentPackage->songCount);
  const double angle = grab + wanted - player.armAngle;
  const int x = static_cast<int>(std::lround(player.armSprite.x - 130.0 * std::sin(angle)));
  const int y = static_cast<int>(std::lround(player.armSprite.y - 130.0 * std::cos(angle)));
  scriptedPointer(WM_LBUTTONDOWN, pressX, pressY);
  scriptedPointer(WM_MOUSEMOVE, x, y);
  scriptedPointer(WM_LBUTTONUP, x, y);
}

struct Session {
  int status = -1;
  std::vector<std::string> errorLines;
  std::int64_t framesAfterTheLastStep = 0;
  bool windowKept = true;        // until the test closed it
  bool onlyTempModWritten = true;
  double loudnessAfterTheLastStep = 0.0;
};

class Faults : public OfflineSessionTest {
 protected:
  // Runs the player in the folder. Each step runs on its own pass of the main loop, a few passes after
  // the one before, and may change files or queue pointer gestures; then the window is closed. What the
  // folder holds is checked on every step against what it held when the run or the last step began.
  Session run(const std::vector<std::function<void()>>& steps) {
    constexpr int passesPerStep = 6;
    Session session;
    std::map<std::string, std::string> expected = folderContents();
    const bool tempModWasThere = fs::exists(fs::symlink_status(temporaryModule));
    std::size_t next = 0;
    int pass = 0;
    std::int64_t presentsAtLastStep = 0;
    double sum = 0.0;
    std::int64_t counted = 0;
    const auto unchangedButTempMod = [&] {
      std::map<std::string, std::string> now = folderContents();
      now.erase(temporaryModule);
      std::map<std::string, std::string> want = expected;
      want.erase(temporaryModule);
      return now == want;
    };
    scriptedOnIdle([&] {
      const std::vector<std::int16_t> sound = renderFrames(2048);
      if (next == steps.size()) {
        for (std::int16_t s : sound) sum += static_cast<double>(s) * s;
        counted += static_cast<std::int64_t>(sound.size());
      }
      if (!scriptedWindowExists()) session.windowKept = false;
      if (++pass % passesPerStep != 0) return;
      if (!unchangedButTempMod()) session.onlyTempModWritten = false;
      if (next < steps.size()) {
        steps[next++]();
        expected = folderContents();
        presentsAtLastStep = scriptedPresentCount();
      } else if (pass >= passesPerStep * static_cast<int>(steps.size() + 3)) {
        scriptedClose();
      }
    });
    captureStderr();
    session.status = playerMain();
    session.errorLines = linesOf(capturedStderr());
    session.framesAfterTheLastStep = scriptedPresentCount() - presentsAtLastStep;
    session.loudnessAfterTheLastStep = counted ? std::sqrt(sum / static_cast<double>(counted)) : 0.0;
    // A temp.mod that the test put in the way is the test's to check.
    if (!tempModWasThere && fs::exists(fs::symlink_status(temporaryModule))) session.onlyTempModWritten = false;
    if (!unchangedButTempMod()) session.onlyTempModWritten = false;
    return session;
  }

  void expectGoesOn(const Session& s, const char* what) {
    EXPECT_EQ(s.status, 0) << what;
    EXPECT_TRUE(s.windowKept) << what;
    EXPECT_GT(s.framesAfterTheLastStep, 10) << what << ": the main loop stopped presenting frames";
    EXPECT_TRUE(s.onlyTempModWritten) << what;
  }

  TemporaryFolder folder;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// The package of the icon in slot 1 is deleted, or cut inside its song, while the first package
// plays; then its icon is dropped on the record, which starts that song.
TEST_F(Faults, PackageChangedUnderThePlayerThenItsSongStarted) {
  const struct Case {
    const char* name;
    PackageSong song;
    bool deleted;
  } cases[] = {{"module, package deleted", goodModule(), true},
               {"module, package cut short", goodModule(), false},
               {"SID tune, package deleted", goodTune(), true},
               {"SID tune, package cut short", goodTune(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TemporaryFolder caseFolder;
    writeFile("system.dat", makeSkin());
    ASSERT_TRUE(writePackageFile("a.znk", packageOf({goodModule()}, 0x00336699)));
    ASSERT_TRUE(writePackageFile("b.znk", packageOf({c.song}, 0x00996633)));
    const Session s = run({[&] {
                             if (c.deleted) {
                               fs::remove("b.znk");
                             } else {
                               fs::resize_file("b.znk", 60);  // 40 bytes into the song's body
                             }
                           },
                           [] { dropIconOnTheRecord(1); }});
    expectGoesOn(s, c.name);
    ASSERT_EQ(s.errorLines.size(), 1u) << joined(s.errorLines);
    EXPECT_NE(s.errorLines[0].find("b.znk"), std::string::npos) << s.errorLines[0];
    EXPECT_EQ(player.currentPackage, &player.catalog.packages[1]);
  }
}

// Something of the player's name temp.mod that the player did not make: a folder, a link (to a file
// of the disk, to nowhere, to /dev/full), a hard link, a FIFO. It is left exactly as it was, one line
// says so, and every module plays from a private copy. Before, the first module was written through
// the link (a file created or overwritten, or a disk-full error), the hard-linked file was
// overwritten, the FIFO froze the player, the folder stopped every module, and shutdown deleted the
// links and the hard link.
TEST_F(Faults, SomeoneElsesTempModIsLeftAloneAndModulesPlay) {
  const std::vector<std::uint8_t> precious = {'k', 'e', 'e', 'p'};
  const struct Case {
    const char* name;
    std::function<void()> make;
    const char* words;
  } cases[] = {{"a folder", [] { fs::create_directory(temporaryModule); }, "a folder has that name"},
               {"a hard link", [&] { writeFile("notes", precious); fs::create_hard_link("notes", temporaryModule); },
                "a file with other links has that name"},
               // Windows marks a file read-only by its attribute, and refuses to write it or delete it.
               {"a read-only file left there",
                [&] {
                  writeFile(temporaryModule, precious);
                  fs::permissions(temporaryModule, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                  fs::perm_options::remove);
                },
                "a file this player did not make has that name"},
#ifndef _WIN32  // Windows lets only administrators make symbolic links, and has no FIFOs
               {"a link to a file of the disk", [&] { writeFile("notes", precious); fs::create_symlink("notes", temporaryModule); },
                "a symbolic link has that name"},
               {"a dangling link", [] { fs::create_symlink("autostart/evil.desktop", temporaryModule); },
                "a symbolic link has that name"},
               {"a link to /dev/full", [] { fs::create_symlink("/dev/full", temporaryModule); }, "a symbolic link has that name"},
               {"a FIFO", [] { ASSERT_EQ(mkfifo(temporaryModule, 0644), 0); }, "a FIFO has that name"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TemporaryFolder caseFolder;
    writeFile("system.dat", makeSkin());
    ASSERT_TRUE(writePackageFile("a.znk", packageOf({goodModule(), goodModule()}, 0x00336699)));
    c.make();
    const std::map<std::string, std::string> before = folderContents();
    const Session s = run({[] { swingArmToSong(1); }});
    expectGoesOn(s, c.name);
    ASSERT_EQ(s.errorLines.size(), 1u) << joined(s.errorLines);
    EXPECT_NE(s.errorLines[0].find(std::string("temp.mod: ") + c.words), std::string::npos) << s.errorLines[0];
    EXPECT_NE(s.errorLines[0].find("modules play from private copies"), std::string::npos) << s.errorLines[0];
    EXPECT_EQ(player.currentSong, 1);
    EXPECT_GT(s.loudnessAfterTheLastStep, 100.0) << "the module does not play";
    EXPECT_EQ(folderContents(), before) << "temp.mod, or what it leads to, changed";
    EXPECT_FALSE(fs::exists("autostart"));
    // A read-only file writable again, so that the case's folder can be removed on Windows too.
    if (fs::is_regular_file(fs::symlink_status(temporaryModule)))
      fs::permissions(temporaryModule, fs::perms::owner_write, fs::perm_options::add);
  }
}

// The disk fills up while the first module is copied (a file size limit makes writes past 64 KB
// fail): one line says so, the partial copy is gone at once rather than at the next song or the end,
// and a SID song chosen afterwards plays.
#ifndef _WIN32  // a file size limit is POSIX's
TEST_F(Faults, AFullDiskLeavesNoPartialCopy) {
  writeFile("system.dat", makeSkin());
  ASSERT_TRUE(writePackageFile("a.znk", packageOf({{PTR2, readFile(mediaPath("horizon.mod"))}, goodTune()}, 0x00336699)));
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 64 * 1024;
  const auto previous = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool partialCopyLeft = true;
  const Session s = run({[&] { partialCopyLeft = fs::exists(fs::symlink_status(temporaryModule)); },
                         [] { swingArmToSong(1); }});
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  expectGoesOn(s, "a full disk");
  EXPECT_FALSE(partialCopyLeft);
  ASSERT_EQ(s.errorLines.size(), 1u) << joined(s.errorLines);
  EXPECT_NE(s.errorLines[0].find("zunk: temp.mod: cannot be written (File too large); module at 20 of a.znk"),
            std::string::npos) << s.errorLines[0];
  EXPECT_EQ(player.currentSong, 1);
  EXPECT_GT(s.loudnessAfterTheLastStep, 100.0) << "the SID song does not play";
}
#endif

TEST_F(Faults, NoSkin) {
  ASSERT_TRUE(writePackageFile("a.znk", packageOf({goodModule(), goodTune()}, 0x00336699)));
  const Session s = run({[] { swingArmToSong(1); }});
  expectGoesOn(s, "no system.dat");
  ASSERT_EQ(s.errorLines.size(), 1u) << joined(s.errorLines);
  EXPECT_NE(s.errorLines[0].find("system.dat"), std::string::npos) << s.errorLines[0];
  EXPECT_GT(s.loudnessAfterTheLastStep, 100.0);
}

// Every song of the package is bad in its own way; the arm picks each in turn, and each start says
// what is wrong in one line. The last is a tune whose code returns but would cost minutes of the
// main loop (CIA timer A at 16 cycles, 1.3M instructions a call of play).
TEST_F(Faults, EverySongOfThePackageIsBad) {
  auto rsid = toneTune({440.0}, 1);
  std::memcpy(rsid.data(), "RSID", 4);
  auto loops = psidHeader(2, 0x7C, 0x1000, 0x1000, 0x1003);
  for (std::uint8_t b : {0x4C, 0x00, 0x10, 0x60}) loops.push_back(b);  // init: JMP $1000
  const std::vector<std::uint8_t> module = makeTinyModule();
  const std::vector<PackageSong> bad = {
      {PTR2, std::vector<std::uint8_t>(3000, 0x41)},           // no module format
      {STR3, {}},                                               // an empty song
      {ITR2, std::vector<std::uint8_t>(module.begin(), module.begin() + 30)},  // a module's first bytes
      {SIDP, std::vector<std::uint8_t>(200, 0x00)},             // not a PSID tune
      {SIDP, rsid},
      {SIDP, loops},
      {SIDP, busyPlayTune(10, 16)},  // returns, but costs more than real time allows
  };
  writeFile("system.dat", makeSkin());
  ASSERT_TRUE(writePackageFile("bad.znk", packageOf(bad, 0x00336699)));
  std::vector<std::function<void()>> steps;
  for (int song = 1; song < static_cast<int>(bad.size()); ++song) steps.push_back([song] { swingArmToSong(song); });
  const Session s = run(steps);
  expectGoesOn(s, "every song bad");
  EXPECT_EQ(s.errorLines.size(), bad.size()) << joined(s.errorLines);
  for (const std::string& line : s.errorLines) EXPECT_NE(line.find("bad.znk"), std::string::npos) << line;
  EXPECT_EQ(player.currentSong, static_cast<std::int32_t>(bad.size()) - 1);
  EXPECT_EQ(s.loudnessAfterTheLastStep, 0.0);
}

}  // namespace

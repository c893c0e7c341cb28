// Special files where the player expects its files: a FIFO, a device, a folder or an unreadable
// file named like a package or the skin at start-up, and a package replaced by a FIFO while the
// player runs and then one of its songs started. Before, opening a FIFO waited for a writer for
// ever (the window could not be closed, and for system.dat not even SIGTERM helped). Each case
// must return at once with one line on stderr naming the file and saying what it is.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "app/player_commands.h"
#include "app/window_procedure.h"
#include "audio/module_playback.h"
#include "data/catalog.h"
#include "data/package_pictures.h"
#include "data/skin.h"
#include "platform/sound.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/captured_stderr.h"
#include "support/fixtures.h"
#include "support/offline_sound.h"
#include "support/sid_tunes.h"
#include "support/sound_support.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Fifo, Device, Folder, Unreadable };

struct Special {
  const char* name;
  Kind kind;
  const char* reason;
};

const Special kinds[] = {
    {"a FIFO", Kind::Fifo, "a FIFO, not a file"},
    {"a device", Kind::Device, "a device, not a file"},
    {"a folder", Kind::Folder, "a folder, not a file"},
    {"unreadable (mode 000)", Kind::Unreadable, "Permission denied"},
};

// Puts the special file under `name`; false when this machine cannot have it (root reads a file
// of mode 000 all the same).
bool make(const char* name, Kind kind) {
  std::error_code ignored;
  fs::remove(name, ignored);
#ifdef _WIN32
  // Windows has no FIFOs, no device a file name can lead to, and no mode 000: a folder it has.
  return kind == Kind::Folder && fs::create_directory(name);
#else
  switch (kind) {
    case Kind::Fifo: return mkfifo(name, 0600) == 0;
    case Kind::Device: return fs::exists("/dev/zero") && symlink("/dev/zero", name) == 0;
    case Kind::Folder: return fs::create_directory(name);
    case Kind::Unreadable:
      writeFile(name, makeSkin());
      return geteuid() != 0 && chmod(name, 0) == 0;
  }
  return false;
#endif
}

// Runs `what` with stderr captured and returns what it said. A call that waits on the FIFO is
// released after a generous time by opening the FIFO's other end, and fails the test.
std::string saidBy(const std::function<void()>& what, const char* fifo) {
  captureStderr();
  std::future<void> done = std::async(std::launch::async, what);
  if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "waited on " << fifo << " for 30 s";
#ifndef _WIN32
    const int writer = open(fifo, O_RDWR | O_NONBLOCK);
    done.wait();
    if (writer >= 0) close(writer);
#endif
  }
  return capturedStderr();
}

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class SpecialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPlayerState();
    scriptedReset();
    player.mainWindow = windowCreate(ClientRect{0, 0, 400, 300}, "", windowProc);
    startOfflineSound();
  }
  void TearDown() override {
    stopPlayback();
    stopOfflineSound();
    for (const char* name : {"x.znk", "system.dat"}) chmod(name, 0600);
  }
  TemporaryFolder folder;
};

// A package of that kind beside a good one: the catalog keeps its place with a blank label.
TEST_F(SpecialFiles, PackageAtStartUp) {
  for (const Special& s : kinds) {
    if (s.kind == Kind::Folder) continue;  // the directory search passes folders by
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(writePackageFile("a.znk", simplePackage(2)));
    if (!make("x.znk", s.kind)) continue;
    const std::string said = saidBy(scanPackages, "x.znk");
    EXPECT_EQ(said, std::string("zunk: x.znk: cannot be read (") + s.reason + "); its label stays blank\n");
    ASSERT_EQ(player.catalog.packageCount, 2);
    EXPECT_EQ(player.catalog.packages[0].songCount, 2);
    EXPECT_EQ(player.catalog.packages[1].songCount, 0);
    EXPECT_EQ(player.catalog.packages[1].icon.pixels[0], 0u) << "a blank icon";
    // Its label, read as it would be when it goes on the turntable: blank again, without waiting.
    EXPECT_EQ(saidBy([] { holdPackagePicture(player.catalog.packages[1]); }, "x.znk"), "");
    EXPECT_EQ(player.catalog.packages[1].picture.pixels[0], 0u);
  }
}

TEST_F(SpecialFiles, SkinAtStartUp) {
  for (const Special& s : kinds) {
    SCOPED_TRACE(s.name);
    if (!make("system.dat", s.kind)) continue;
    const std::string said = saidBy(loadSkin, "system.dat");
    EXPECT_EQ(said, std::string("zunk: system.dat: cannot open (") + s.reason + "); drawing without a skin\n");
    EXPECT_EQ(player.knobSprite.pixels[0], transparentColor);
    EXPECT_EQ(player.background.pixels[0], 0u);
  }
}

// The package was read at start-up and is replaced by a FIFO (or a device) before its song starts.
TEST_F(SpecialFiles, PackageReplacedWhileThePlayerRuns) {
  const struct Song {
    const char* name;
    PackageSong song;
    const char* line;
  } songs[] = {{"module", {PTR2, makeTinyModule(3, "tiny")}, "zunk: x.znk: module at 20: the package cannot be opened ("},
               {"SID tune", {SIDP, toneTune({440.0}, 1)}, "zunk: x.znk: SID song at 20: the package cannot be opened ("}};
  for (const Song& song : songs) {
    for (const Special& s : kinds) {
      if (s.kind != Kind::Fifo && s.kind != Kind::Device) continue;
#ifdef _WIN32
      continue;  // Windows has no FIFO or device under a file's name
#endif
      SCOPED_TRACE(std::string(song.name) + ", " + s.name);
      PackageContents c;
      c.songs.push_back(song.song);
      c.picture = solidPicture(0x00336699);
      std::error_code ignored;
      fs::remove("x.znk", ignored);
      ASSERT_TRUE(writePackageFile("x.znk", c));
      scanPackages();
      ASSERT_EQ(player.catalog.packages[0].songCount, 1);
      ASSERT_TRUE(make("x.znk", s.kind));
      const std::string said = saidBy([] { openPackage(0); }, "x.znk");
      EXPECT_EQ(lines(said), 1) << said;
      EXPECT_EQ(said.rfind(song.line, 0), 0u) << said;
      EXPECT_NE(said.find(s.reason), std::string::npos) << said;
      EXPECT_EQ(player.moduleActive, 0);
      stopPlayback();
    }
  }
}

// The sound layer loads a module by name: a FIFO or a device swapped in under that name is no
// module, at once (before, the load waited on the FIFO, or read a device without end).
TEST_F(SpecialFiles, ModuleLoadedFromASpecialFile) {
  for (const Special& s : kinds) {
    if (s.kind != Kind::Fifo && s.kind != Kind::Device) continue;
#ifdef _WIN32
    continue;  // Windows has no FIFO or device under a file's name
#endif
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(make("copy.mod", s.kind));
    MIDASmodule module = reinterpret_cast<MIDASmodule>(1);
    saidBy([&] { module = MIDASloadModule("copy.mod"); }, "copy.mod");
    EXPECT_EQ(module, nullptr);
  }
}

}  // namespace

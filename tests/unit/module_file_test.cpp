// The module copy: temp.mod while the player can make it its own, a private file otherwise, and
// nothing written, truncated or deleted that the player did not make in this run.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/module_file.h"
#include "support/captured_stderr.h"
#include "support/environment.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> moduleBytes(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + seed);
  return bytes;
}

// One song's copy as the player makes it, in blocks of 4096 bytes; the first error number or 0.
int copySong(const std::vector<std::uint8_t>& bytes) {
  if (int error = moduleFileBegin()) return error;
  for (std::size_t at = 0; at < bytes.size(); at += 4096)
    if (int error = moduleFileWrite(bytes.data() + at, std::min<std::size_t>(4096, bytes.size() - at))) return error;
  return moduleFileFinish();
}

struct stat statusOf(const char* name) {
  struct stat status {};
  EXPECT_EQ(lstat(name, &status), 0) << name;
  return status;
}

class ModuleFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Private copies go to a folder of the test's own, where it can see them come and go.
    runtime = folder.path() + "/runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntime = old;
    setEnvironment("XDG_RUNTIME_DIR", runtime.c_str());
    fs::create_directory("disk");
    fs::create_directory("outside");
    fs::current_path("disk");
  }
  void TearDown() override {
    moduleFileRemove();
    if (oldRuntime.empty())
      clearEnvironment("XDG_RUNTIME_DIR");
    else
      setEnvironment("XDG_RUNTIME_DIR", oldRuntime.c_str());
  }
  std::size_t privateCopies() { return static_cast<std::size_t>(std::distance(fs::directory_iterator(runtime), {})); }

  TemporaryFolder folder;
  std::string runtime, oldRuntime;
};

// Whatever else has the name temp.mod is someone else's: it is neither followed, written, truncated
// nor deleted, and every song plays from a private copy, mode 0600, that is gone when the next song
// begins and at the end. One line says so the first time, naming what is in the way. Each case plays
// as a player's first run would, in a child process; what it did to the folder is checked here.
TEST_F(ModuleFile, SomeoneElsesTempModIsLeftUntouched) {
  const std::vector<std::uint8_t> precious = {'k', 'e', 'e', 'p', '\n'};
  int otherPlayer = -1;
  const struct Case {
    const char* name;
    std::function<bool()> make;  // false when the case cannot be made here
    const char* words;
  } cases[] = {
      {"a link to a file", [&] { writeFile("../outside/bashrc", precious);
                                 fs::create_symlink("../outside/bashrc", "temp.mod"); return true; },
       "a symbolic link has that name"},
      {"a dangling link into a folder", [] { fs::create_directory("../outside/autostart");
                                             fs::create_symlink("../outside/autostart/evil.desktop", "temp.mod"); return true; },
       "a symbolic link has that name"},
      {"a link to a device", [] { fs::create_symlink("/dev/full", "temp.mod"); return true; }, "a symbolic link has that name"},
      {"a hard link", [&] { writeFile("../outside/bashrc", precious);
                            fs::create_hard_link("../outside/bashrc", "temp.mod"); return true; },
       "a file with other links has that name"},
      {"a FIFO", [] { return mkfifo("temp.mod", 0644) == 0; }, "a FIFO has that name"},
      {"a device", [] { return mknod("temp.mod", S_IFCHR | 0666, makedev(1, 3)) == 0; }, "a device has that name"},
      {"a folder", [&] { fs::create_directory("temp.mod"); writeFile("temp.mod/inside", precious); return true; },
       "a folder has that name"},
      {"a file an earlier run left", [&] { writeFile("temp.mod", precious); return true; },
       "a file this player did not make has that name"},
      {"the file of another player here", [&] {
         otherPlayer = open("temp.mod", O_WRONLY | O_CREAT | O_EXCL, 0600);
         return flock(otherPlayer, LOCK_EX | LOCK_NB) == 0 && write(otherPlayer, precious.data(), 5) == 5;
       }, "another player running in this folder has it"},
  };
  // Two songs and the end, as a player plays them; what went wrong, or nothing.
  const auto playTwoSongs = [&]() -> std::string {
    std::string wrong, previous;
    for (std::uint8_t seed : {1, 2}) {
      const auto song = moduleBytes(9000, seed);
      if (copySong(song) != 0) return "the copy failed";
      const std::string name = moduleFileName();
      struct stat copy {};
      if (name.rfind(runtime + "/zunk-module-", 0) != 0) wrong += "copied to " + name + "; ";
      if (readFile(name) != song) wrong += "the copy differs; ";
      if (lstat(name.c_str(), &copy) != 0 || !S_ISREG(copy.st_mode) || (copy.st_mode & 0777) != 0600)
        wrong += "not a private file; ";
      if (privateCopies() != 1) wrong += "the copy of the song before is still there; ";
      if (name == previous) wrong += "the same name twice; ";
      previous = name;
    }
    moduleFileSongStopped();  // a SID song next, say
    if (privateCopies() != 0) wrong += "the copy outlives its song; ";
    if (copySong(moduleBytes(100, 3)) != 0) return "the third copy failed";
    moduleFileRemove();
    if (privateCopies() != 0) wrong += "a copy is left at the end; ";
    return wrong;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("../outside");
    fs::create_directory("../outside");
    if (!c.make()) {
      std::printf("(%s: cannot be made here, not tried)\n", c.name);
      fs::remove_all("temp.mod");
      continue;
    }
    const struct stat before = statusOf("temp.mod");
    const fs::path linkTarget = S_ISLNK(before.st_mode) ? fs::read_symlink("temp.mod") : fs::path();
    EXPECT_EXIT(
        {
          const std::string wrong = playTwoSongs();
          std::fprintf(stderr, "%s", wrong.c_str());
          std::exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        std::string("^zunk: temp.mod: ") + c.words + ", and it is left as it is; modules play from private copies in " +
            runtime + "\n$");
    EXPECT_EQ(privateCopies(), 0u);
    const struct stat after = statusOf("temp.mod");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_size, before.st_size);
    if (S_ISLNK(before.st_mode)) { EXPECT_EQ(fs::read_symlink("temp.mod"), linkTarget); }
    if (fs::exists("../outside/bashrc")) { EXPECT_EQ(readFile("../outside/bashrc"), precious); }
    EXPECT_FALSE(fs::exists("../outside/autostart/evil.desktop"));
    if (S_ISDIR(before.st_mode)) { EXPECT_EQ(readFile("temp.mod/inside"), precious); }
    if (S_ISREG(before.st_mode)) { EXPECT_EQ(readFile("temp.mod"), precious); }
    if (otherPlayer >= 0) close(otherPlayer);
    otherPlayer = -1;
    fs::remove_all("temp.mod");
  }
}

TEST_F(ModuleFile, TempModIsTheCopyRewrittenForEachSongAndRemovedAtTheEnd) {
  captureStderr();
  const auto first = moduleBytes(10000, 1), second = moduleBytes(3, 2);
  ASSERT_EQ(copySong(first), 0);
  EXPECT_STREQ(moduleFileName(), "temp.mod");
  EXPECT_EQ(readFile("temp.mod"), first);
  const struct stat made = statusOf("temp.mod");
  EXPECT_EQ(made.st_mode & 0777, 0600u);
  // Locked for the run, so that a second player here sees the file is in use.
  const int other = open("temp.mod", O_RDONLY);
  EXPECT_NE(flock(other, LOCK_SH | LOCK_NB), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  close(other);
  ASSERT_EQ(copySong(second), 0);
  EXPECT_STREQ(moduleFileName(), "temp.mod");
  EXPECT_EQ(readFile("temp.mod"), second) << "rewritten from its first byte, nothing of the longer song left";
  EXPECT_EQ(statusOf("temp.mod").st_ino, made.st_ino);
  EXPECT_EQ(privateCopies(), 0u);
  moduleFileSongStopped();
  EXPECT_EQ(readFile("temp.mod"), second) << "temp.mod stays between songs";
  moduleFileRemove();
  EXPECT_FALSE(fs::exists(fs::symlink_status("temp.mod")));
  EXPECT_EQ(capturedStderr(), "");
}

// A folder the player may not write to (as root, a mode does not stop it, so the test needs a user).
TEST_F(ModuleFile, AFolderThatCannotBeWrittenPlaysFromPrivateCopies) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anyway; the read-only mount is tested end to end";
  fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
  captureStderr();
  const auto song = moduleBytes(5000, 3);
  EXPECT_EQ(copySong(song), 0);
  const std::string said = capturedStderr();
  EXPECT_EQ(readFile(moduleFileName()), song);
  EXPECT_NE(said.find("temp.mod: cannot be made here (Permission denied)"), std::string::npos) << said;
  moduleFileRemove();
  EXPECT_EQ(privateCopies(), 0u);
  fs::permissions(".", fs::perms::owner_all);
}

// temp.mod changed by someone while the player holds it: the player's file is given up (only its own
// name removed), a file that took the name is left, and what was linked to the player's file keeps
// the bytes it had; the next song never reaches it.
TEST_F(ModuleFile, ATempModChangedUnderThePlayerIsGivenUpWithoutHarm) {
  captureStderr();
  const auto first = moduleBytes(6000, 4), second = moduleBytes(7000, 5);
  ASSERT_EQ(copySong(first), 0);
  ASSERT_STREQ(moduleFileName(), "temp.mod");
  fs::create_hard_link("temp.mod", "../outside/stolen");
  ASSERT_EQ(copySong(second), 0);
  EXPECT_STREQ(moduleFileName(), "temp.mod") << "a fresh temp.mod of the player's own";
  EXPECT_EQ(readFile("temp.mod"), second);
  EXPECT_EQ(readFile("../outside/stolen"), first);
  EXPECT_EQ(statusOf("../outside/stolen").st_nlink, 1u);

  // Another file takes the name: the player leaves it at the next song and at the end.
  fs::rename("temp.mod", "../outside/moved");
  writeFile("temp.mod", {'t', 'h', 'e', 'i', 'r', 's'});
  ASSERT_EQ(copySong(first), 0);
  EXPECT_STRNE(moduleFileName(), "temp.mod");
  moduleFileRemove();
  EXPECT_EQ(readFile("temp.mod"), (std::vector<std::uint8_t>{'t', 'h', 'e', 'i', 'r', 's'}));
  EXPECT_EQ(readFile("../outside/moved"), second);
  capturedStderr();
}

// A write that fails (here: past a file size limit, as on a full disk) removes the partial copy at
// once, temp.mod or private; the next song tries again.
TEST_F(ModuleFile, AFailedWriteRemovesThePartialCopyAtOnce) {
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "private copy" : "temp.mod");
    if (blocked) fs::create_directory("temp.mod");
    captureStderr();
    ASSERT_EQ(moduleFileBegin(), 0);
    const std::string name = moduleFileName();
    EXPECT_EQ(name == "temp.mod", !blocked);
    const auto song = moduleBytes(4096, 6);
    ASSERT_EQ(moduleFileWrite(song.data(), song.size()), 0);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 6000;
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int first = moduleFileWrite(song.data(), song.size());  // up to the limit: written in part
    const int second = first ? first : moduleFileWrite(song.data(), song.size());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    capturedStderr();
    EXPECT_EQ(second, EFBIG);
    EXPECT_FALSE(fs::exists(fs::symlink_status(name))) << "the partial copy is still there";
    EXPECT_EQ(privateCopies(), 0u);
    EXPECT_NE(moduleFileFinish(), 0) << "nothing to hand to the sound layer";
    ASSERT_EQ(copySong(song), 0);
    EXPECT_EQ(readFile(moduleFileName()), song);
    moduleFileRemove();
    fs::remove_all("temp.mod");
  }
}

// Makes the working folder a file system of its own with room for 64 KB (a tmpfs in a mount
// namespace of this process, a user namespace too when not root). False when this machine allows
// neither.
bool makeWorkingFolderSmall() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  if (uid != 0) {
    const std::string uidMap = "0 " + std::to_string(uid) + " 1", gidMap = "0 " + std::to_string(gid) + " 1";
    writeFile("/proc/self/setgroups", {'d', 'e', 'n', 'y'});
    writeFile("/proc/self/uid_map", std::vector<std::uint8_t>(uidMap.begin(), uidMap.end()));
    writeFile("/proc/self/gid_map", std::vector<std::uint8_t>(gidMap.begin(), gidMap.end()));
  }
  const std::string here = fs::current_path();
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("zunk-test", here.c_str(), "tmpfs", 0, "size=64k") == 0 && chdir(here.c_str()) == 0;
}

// A disk folder whose file system fills up while a song is copied into temp.mod: the song goes on in
// a private copy, whole, as when temp.mod cannot be made, and one line says why; temp.mod is given
// up (its room given back). Each song after does the same. Run in a child process, whose mount
// namespace goes with it.
TEST_F(ModuleFile, AFullDiskFolderPlaysFromPrivateCopies) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!makeWorkingFolderSmall()) _exit(77);
    captureStderr();
    std::string wrong;
    for (std::uint8_t seed : {1, 2}) {
      const auto song = moduleBytes(200000, seed);  // three times what the folder holds
      if (const int error = copySong(song)) wrong += std::string("the copy failed: ") + std::strerror(error) + "; ";
      const std::string name = moduleFileName();
      if (name.rfind(runtime + "/zunk-module-", 0) != 0) wrong += "copied to " + name + "; ";
      if (readFile(name) != song) wrong += "the copy is not the song; ";
      if (fs::exists(fs::symlink_status("temp.mod"))) wrong += "temp.mod is kept, full; ";
    }
    moduleFileRemove();
    if (privateCopies() != 0) wrong += "a copy is left at the end; ";
    const std::string said = capturedStderr();
    if (said != "zunk: temp.mod: cannot be written here (No space left on device); modules play from private copies in " +
                    runtime + "\n")
      wrong += "said: " + said;
    std::fprintf(stderr, "%s", wrong.c_str());
    _exit(wrong.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here for a small file system";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A player that ends by exit() (as Xlib ends it when the X server goes away) removes its copy, and
// only its own.
TEST_F(ModuleFile, ExitRemovesTheCopyThePlayerMadeAndNothingElse) {
  EXPECT_EXIT((copySong(moduleBytes(3000, 7)), std::exit(fs::exists("temp.mod") ? 1 : 2)), testing::ExitedWithCode(1), "");
  EXPECT_FALSE(fs::exists(fs::symlink_status("temp.mod")));
  EXPECT_EXIT((copySong(moduleBytes(3000, 7)), fs::remove("temp.mod"), writeFile("temp.mod", {1, 2, 3}), std::exit(1)),
              testing::ExitedWithCode(1), "");
  EXPECT_EQ(readFile("temp.mod"), (std::vector<std::uint8_t>{1, 2, 3}));
  fs::remove("temp.mod");
  EXPECT_EXIT((fs::create_directory("temp.mod"), copySong(moduleBytes(3000, 7)), std::exit(privateCopies() == 1 ? 1 : 2)),
              testing::ExitedWithCode(1), "");
  EXPECT_EQ(privateCopies(), 0u);
  EXPECT_TRUE(fs::is_directory("temp.mod"));
}

}  // namespace

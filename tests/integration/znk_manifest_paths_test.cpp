// The paths a disk manifest names, run as the built tool: a downloaded manifest must not pack a file
// from outside its own folder (the user's keys, through "..", an absolute path or a link), unless
// the author says so with --allow-outside-paths; `znk check` reports such a manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "png_io.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string media = ZUNK_MEDIA_DIR;

bool holds(const Bytes& haystack, const std::string& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// A downloaded disk's folder "src" beside the user's own files in "home".
class ZnkManifestPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories("src/songs");
    fs::create_directories("home/.ssh");
    fs::copy_file(media + "/horizon.mod", "src/songs/horizon.mod");
    fs::copy_file(media + "/consult.sid", "home/tune.sid");
    PngImage label;
    label.width = label.height = 256;
    label.rgba.assign(256 * 256 * 4, 200);
    std::string error;
    ASSERT_TRUE(pngWrite("src/a.png", label, PngChannels::Rgba, error)) << error;
    ASSERT_TRUE(pngWrite("home/photo.png", label, PngChannels::Rgba, error)) << error;
    writeText("src/credits.txt", "by them\n");
    writeText("home/.ssh/id_rsa", "PRIVATE KEY of the user\n");
    writeFile("src/system.dat", makeSkin());
    writeFile("home/system.dat", makeSkin());
    // A skin folder of the seven pictures, from the skin file.
    ASSERT_EQ(znk({"-q", "skin", "extract", "src/system.dat", "src/skin"}).status, 0);
    home = fs::canonical("home").generic_string();
  }

  static std::string manifest(const std::string& skin, const std::string& label, const std::string& song,
                              const std::string& text) {
    return "skin = \"" + skin + "\"\n[[package]]\nfile = \"a\"\nlabel = \"" + label + "\"\nsongs = [\"" + song +
           "\"]\ntexts = [\"" + text + "\"]\n";
  }

  TemporaryFolder folder;
  std::string home;
};

TEST_F(ZnkManifestPaths, APathOutsideTheManifestsFolderIsRefusedUnlessAllowed) {
  // With "/" between its parts, which a TOML string takes as it is (a "\\" would start an escape).
  const std::string key = (fs::current_path() / "home/.ssh/id_rsa").generic_string();
#ifndef _WIN32
  // Links made by the disk's author: out of the folder, and one that stays inside.
  fs::create_symlink("../home/.ssh/id_rsa", "src/key.txt");
  fs::create_symlink("../home", "src/art");
  fs::create_symlink("../home/tune.sid", "src/tune.sid");
  fs::create_symlink("credits.txt", "src/also-credits.txt");
  fs::create_symlink("songs", "src/more");
  fs::copy("src/skin", "src/linked-skin");
  fs::rename("src/linked-skin/tonearm.png", "home/tonearm.png");
  fs::create_symlink("../../home/tonearm.png", "src/linked-skin/tonearm.png");
#endif
  struct Case {
    const char* name;
    std::string manifest;
    std::string error;   // what the refusal says after "znk: src/disk.toml:" (a package's place) or ": "; empty: accepted
    std::string packed;  // bytes of the outside file that the package holds when allowed
  } cases[] = {
      {"text up and out", manifest("system.dat", "a.png", "songs/horizon.mod", "../home/.ssh/id_rsa"),
       "2:1: package a: texts: \"../home/.ssh/id_rsa\" leads out of the manifest's folder, to " + home +
           "/.ssh/id_rsa; a manifest names files inside it (znk disk --allow-outside-paths takes it as written)",
       "PRIVATE KEY"},
      {"text down, then further up", manifest("system.dat", "a.png", "songs/horizon.mod", "0:songs/../../home/.ssh/id_rsa"),
       "2:1: package a: texts: \"songs/../../home/.ssh/id_rsa\" leads out of the manifest's folder", "PRIVATE KEY"},
      {"absolute text", manifest("system.dat", "a.png", "songs/horizon.mod", key),
       "2:1: package a: texts: \"" + key + "\" is an absolute path; a manifest names files inside its own folder",
       "PRIVATE KEY"},
      {"skin file up and out", manifest("../home/system.dat", "a.png", "songs/horizon.mod", "credits.txt"),
       "skin: \"../home/system.dat\" leads out of the manifest's folder", ""},
#ifndef _WIN32
      {"text through a link", manifest("system.dat", "a.png", "songs/horizon.mod", "key.txt"),
       "2:1: package a: texts: \"key.txt\" leads out of the manifest's folder through a link, to " + home +
           "/.ssh/id_rsa",
       "PRIVATE KEY"},
      {"label in a linked folder", manifest("system.dat", "art/photo.png", "songs/horizon.mod", "credits.txt"),
       "2:1: package a: label: \"art/photo.png\" leads out of the manifest's folder through a link, to " + home +
           "/photo.png",
       ""},
      {"song through a link, with a subsong", manifest("system.dat", "a.png", "tune.sid:1", "credits.txt"),
       "2:1: package a: songs: \"tune.sid\" leads out of the manifest's folder through a link", ""},
      {"a skin picture through a link", manifest("linked-skin/", "a.png", "songs/horizon.mod", "credits.txt"),
       "skin: \"linked-skin/tonearm.png\" leads out of the manifest's folder through a link, to " + home + "/tonearm.png", ""},
      {"links that stay inside", manifest("skin", "a.png", "more/horizon.mod", "also-credits.txt"), "", ""},
#endif
      {"plain paths inside", manifest("system.dat", "./a.png", "songs/../songs/horizon.mod", "credits.txt"), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeText("src/disk.toml", c.manifest);
    ProgramResult r = znk({"disk", "src/disk.toml", "out"});
    const ProgramResult check = znk({"check", "src/disk.toml"});
    if (c.error.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(check.status, 0) << check.out;
      EXPECT_EQ(check.out, "src/disk.toml: ok\n0 problems, 0 warnings\n");
      fs::remove_all("out");
      continue;
    }
    EXPECT_EQ(r.status, 1);
    const std::string place = c.error.rfind("skin", 0) == 0 ? "znk: src/disk.toml: " : "znk: src/disk.toml:";
    EXPECT_EQ(withForwardSlashes(r.err).find(place + c.error), 0u) << r.err;
    EXPECT_FALSE(fs::exists("out"));
    // check names the same path as a problem of the manifest.
    EXPECT_EQ(check.status, 1);
    const std::string problem = c.error.substr(0, c.error.find("; a manifest"));
    EXPECT_EQ(withForwardSlashes(check.out).find("src/disk.toml: problem: " + problem), 0u) << check.out;

    // The author who means it says so, and the file is packed as before.
    r = znk({"disk", "--allow-outside-paths", "src/disk.toml", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    if (!c.packed.empty()) {
      EXPECT_TRUE(holds(readFile("out/1-a.znk"), c.packed));
    }
    fs::remove_all("out");
  }
  // The user's files are as they were.
  EXPECT_EQ(readFile("home/.ssh/id_rsa"), Bytes({'P', 'R', 'I', 'V', 'A', 'T', 'E', ' ', 'K', 'E', 'Y', ' ', 'o', 'f', ' ',
                                                 't', 'h', 'e', ' ', 'u', 's', 'e', 'r', '\n'}));
}

}  // namespace

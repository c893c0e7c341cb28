// The keys: songs, volume, packages and quit, through the window procedure as the window layer
// delivers them, acting through the player's commands as the pointer controls do; and the key list,
// written once in the key table, as the help text and the documents give it.
#include <gtest/gtest.h>

#include <string>

#include "app/command_line.h"
#include "app/keys.h"
#include "app/player_commands.h"
#include "app/window_procedure.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/captured_stderr.h"
#include "support/player_fixture.h"

namespace {

// Sends key presses into the window procedure and reads the outcome from the shared player state
// and the message queue. Each test starts from a fresh player and, where it needs songs or
// packages, builds its catalog first. State carries over from press to press within a test, so
// most step tables are one continuous walk and their order matters. Two tests call the knob and
// strip helpers directly, and the last holds the key table against the documents and the help
// text.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    freshScriptedPlayer();
    loadTestSkin();
    // The in-memory packages' files do not exist: each song start says so on stderr.
    captureStderr();
  }
  // The captured text is dropped: these tests judge the player's state, not what a song start
  // printed.
  void TearDown() override { capturedStderr(); }

  std::int32_t key(std::uint32_t code, std::intptr_t flags = 0) {
    return windowProc(player.mainWindow, WM_KEYDOWN, code, flags);
  }
  // Pointer subtraction, so it holds only while a package of this catalog is open. With no package
  // open, compare currentPackage with nullptr instead.
  std::int32_t openIndex() const {
    return static_cast<std::int32_t>(player.currentPackage - player.catalog.packages.data());
  }
  // Takes messages off the queue up to and including the first WM_QUIT, so a second call sees only
  // a later quit. A quit with a status other than 0 also gives false.
  bool quitPosted() {
    WindowMessage m;
    while (windowPeekMessage(&m))
      if (m.message == WM_QUIT) return m.wParam == 0;
    return false;
  }
  TemporaryFolder folder;
};

TEST_F(Keys, LeftAndRightStepThroughTheSongsAndStopAtTheEnds) {
  makeCatalogInMemory(2, 3);
  player.currentSong = 0;
  const struct {
    std::uint32_t code;
    std::int32_t song;
  } steps[] = {{VK_LEFT, 0}, {VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_RIGHT, 2}, {VK_LEFT, 1}, {VK_HOME, 0},
               {VK_LEFT, 0}, {VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_HOME, 0}};
  for (const auto& s : steps) {
    EXPECT_EQ(key(s.code), 1);
    EXPECT_EQ(player.currentSong, s.song);
  }
  EXPECT_EQ(openIndex(), 0) << "songs never change the package";
}

// Song 0 is already current, so its number cannot show a restart. The volume can: it is set to 10
// without moving the knob, and comes back as 64 from the knob's place at the top.
TEST_F(Keys, HomeStartsTheFirstSongAgainEvenWhenItPlays) {
  makeCatalogInMemory(1, 2);
  player.currentSong = 0;
  player.volume = 10;  // playSong takes the volume from the knob again
  key(VK_HOME);
  EXPECT_EQ(player.currentSong, 0);
  EXPECT_EQ(player.volume, 64);
}

TEST_F(Keys, UpAndDownMoveTheKnobByFourOfSixtyFour) {
  makeCatalogInMemory(1, 1);
  // The knob's places come from its track: 196 gives 64, 286 gives 0, 64/90 of a step per pixel.
  const struct {
    // Place 201 lies 85 pixels above the bottom: 85 * 64 / 90 = 60.4, volume 60. Place 207 gives
    // 79 * 64 / 90 = 56.2, volume 56.
    std::uint32_t code;
    std::int32_t volume;
    float knobY;
  } steps[] = {{VK_UP, 64, 196.0f},  {VK_DOWN, 60, 201.0f}, {VK_DOWN, 56, 207.0f}, {VK_UP, 60, 201.0f},
               {VK_UP, 64, 196.0f}};
  for (const auto& s : steps) {
    key(s.code);
    EXPECT_EQ(player.volume, s.volume);
    EXPECT_EQ(player.knobSprite.y, s.knobY);
  }
  for (int i = 0; i < 20; ++i) key(VK_DOWN);
  EXPECT_EQ(player.volume, 0);
  EXPECT_EQ(player.knobSprite.y, 286.0f);
  key(VK_UP);
  EXPECT_EQ(player.volume, 4);
  EXPECT_EQ(player.knobSprite.y, 280.0f);
  // From a volume the knob was dragged to, the step counts from there.
  player.volume = 2;
  key(VK_DOWN);
  EXPECT_EQ(player.volume, 0);
  // The knob still rests at 286, the place of volume 0. A step counted from the knob would end at
  // 4; counted from the volume, 62 + 4 is cut to 64.
  player.volume = 62;
  key(VK_UP);
  EXPECT_EQ(player.volume, 64);
  EXPECT_EQ(player.knobSprite.y, 196.0f);
}

TEST_F(Keys, EveryVolumeHasAKnobPlaceThatGivesIt) {
  for (std::int32_t v = 0; v <= 64; ++v) {
    player.knobSprite.y = knobPlaceForVolume(v);
    // A song start reads the volume back from the knob, so a place that gave another volume would
    // change the loudness there.
    EXPECT_EQ(volumeFromKnob(), v) << v;
    EXPECT_GE(player.knobSprite.y, 196.0f);
    EXPECT_LE(player.knobSprite.y, 286.0f);
  }
}

TEST_F(Keys, PageDownAndUpOpenTheNextAndPreviousPackageAndShowItsSlot) {
  makeCatalogInMemory(12, 2);
  player.currentSong = 1;
  // The strip shows eight slots. Package 7 still fits at offset 0, package 8 needs offset 1, and
  // package 11 needs 4. Going back to 10 scrolls nothing, as offset 4 shows 4 to 11.
  const struct {
    std::uint32_t code;
    std::int32_t open, stripOffset;
  } steps[] = {{VK_PRIOR, 0, 0}, {VK_NEXT, 1, 0}, {VK_NEXT, 2, 0},  {VK_NEXT, 3, 0},   {VK_NEXT, 4, 0},
               {VK_NEXT, 5, 0},  {VK_NEXT, 6, 0}, {VK_NEXT, 7, 0},  {VK_NEXT, 8, 1},   {VK_NEXT, 9, 2},
               {VK_NEXT, 10, 3}, {VK_NEXT, 11, 4}, {VK_NEXT, 11, 4}, {VK_PRIOR, 10, 4}};
  for (const auto& s : steps) {
    key(s.code);
    EXPECT_EQ(openIndex(), s.open);
    EXPECT_EQ(player.stripOffset, s.stripOffset) << "open " << s.open;
  }
  EXPECT_EQ(player.currentSong, 0) << "a package opens at its first song, as a drop opens it";
  EXPECT_EQ(player.currentPackage->picture.x, player.turntableX) << "its picture lies on the turntable";
  EXPECT_EQ(player.currentPackage->picture.y, player.turntableY);
  // Scrolled away by the arrows, the strip comes back to show the package opened.
  player.stripOffset = 0;
  // Package 9 is out of sight at offset 0, which shows 0 to 7, so the strip moves to 2, the
  // nearest offset that shows it.
  key(VK_PRIOR);
  EXPECT_EQ(openIndex(), 9);
  EXPECT_EQ(player.stripOffset, 2);
  player.stripOffset = 4;
  for (int i = 0; i < 9; ++i) key(VK_PRIOR);
  EXPECT_EQ(openIndex(), 0);
  EXPECT_EQ(player.stripOffset, 0);
}

TEST_F(Keys, QAndControlQQuitWithStatusZero) {
  makeCatalogInMemory(1, 1);
  EXPECT_FALSE(quitPosted());
  // quitPosted takes each quit off the queue, so every round has to post its own.
  for (std::intptr_t flags : {std::intptr_t{0}, KEY_SHIFT, KEY_CONTROL, KEY_CONTROL | KEY_SHIFT}) {
    key('Q', flags);
    EXPECT_TRUE(quitPosted()) << flags;
  }
  key('Q', KEY_ALT);
  EXPECT_FALSE(quitPosted()) << "Alt+Q is the desktop's";
  player.pointerMode = ArmDrag;
  key('Q');
  EXPECT_TRUE(quitPosted()) << "quit works during a drag";
}

TEST_F(Keys, KeysWithModifiersOrDuringADragOrWithoutAPackageDoNothing) {
  makeCatalogInMemory(12, 3);
  player.currentSong = 1;
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(player.currentSong, 1) << what;
    EXPECT_EQ(openIndex(), 0) << what;
    EXPECT_EQ(player.volume, 64) << what;
    EXPECT_EQ(player.stripOffset, 0) << what;
  };
  // Up and Page Up are left out because they would prove nothing here: the volume is already 64
  // and the first package is open.
  for (std::uint32_t code : {VK_LEFT, VK_RIGHT, VK_HOME, VK_DOWN, VK_NEXT}) {
    key(code, KEY_CONTROL);
    key(code, KEY_ALT);
  }
  unchanged("with Ctrl or Alt");
  for (PointerMode mode : {VolumeDrag, ArmDrag, IconDrag}) {
    player.pointerMode = mode;
    for (std::uint32_t code : {VK_LEFT, VK_RIGHT, VK_HOME, VK_DOWN, VK_NEXT}) key(code);
  }
  // Back to Idle, or the Shift press below would be ignored as part of a drag.
  player.pointerMode = Idle;
  unchanged("during a drag");
  key(VK_RIGHT, KEY_SHIFT | KEY_REPEATED);
  EXPECT_EQ(player.currentSong, 2) << "Shift and repetition change nothing";

  player.currentPackage = nullptr;
  player.currentSong = 0;
  for (std::uint32_t code : {VK_LEFT, VK_RIGHT, VK_HOME, VK_PRIOR, VK_NEXT}) key(code);
  EXPECT_EQ(player.currentPackage, nullptr);
  EXPECT_EQ(player.currentSong, 0);
  key(VK_DOWN);
  EXPECT_EQ(player.volume, 60) << "the knob moves before any package is open, as a drag moves it";
}

TEST_F(Keys, ShowInStripScrollsTheLeast) {
  makeCatalogInMemory(20, 1);
  const struct {
    // With eight slots, offset 5 shows 5 to 12, so index 12 scrolls nothing and 13 moves it to 6.
    // An index left of the strip becomes its first slot: 11 from offset 12 gives 11. Indexes -1
    // and 20 lie outside the 20 packages and leave the offset alone.
    std::int32_t from, index, to;
  } cases[] = {{0, 0, 0}, {0, 7, 0}, {0, 8, 1}, {0, 19, 12}, {12, 19, 12}, {12, 11, 11}, {5, 6, 5}, {5, 12, 5}, {5, 13, 6}, {3, -1, 3}, {3, 20, 3}};
  for (const auto& c : cases) {
    player.stripOffset = c.from;
    showInStrip(c.index);
    EXPECT_EQ(player.stripOffset, c.to) << c.from << " " << c.index;
  }
}

// The key list is written once, in the table: the help text is made from it, and each document that
// lists the keys must list exactly its rows, in its order and words.
TEST_F(Keys, TheDocumentationListsTheTablesKeys) {
  std::string markdown, manual = ".TP 20\n", label = "aria-label=\"ZUNK! Musicdisk, keys: ", plain = "Keys:\n";
  for (const KeyRow& row : keyRows()) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-18s  %s\n", row.keys, row.what);
    plain += line;
    markdown += std::string("| ") + row.keys + " | " + row.what + " |\n";
    // The opening ".TP 20\n" is 7 characters long, so a longer string means a row has been added.
    // The first row uses that opening, which carries the indent, and later ones get a plain .TP.
    if (manual.size() > 7) manual += ".TP\n";
    manual += std::string(".B ") + row.keys + "\n" + row.what + "\n";
    // Before the first key the label still ends in the space after "keys:", so no separator is put
    // there.
    if (label.back() != ' ') label += "; ";
    label += row.keys;
  }
  label += "\"";
  const std::string source = std::string(ZUNK_MEDIA_DIR) + "/../../";
  const auto text = [&](const char* name) {
    const std::vector<std::uint8_t> bytes = readFile(source + name);
    return std::string(bytes.begin(), bytes.end());
  };
  // The .SH after the manual's rows and the closing quote of the label fix where those lists end,
  // so an extra key after the last row fails too.
  const struct {
    const char* file;
    std::string block;
  } documents[] = {{"README.md", "| Key | |\n| --- | --- |\n" + markdown},
                   {"docs/WEB.md", "| Key | |\n| --- | --- |\n" + markdown},
                   {"docs/man/zunk.1", ".SH KEYS\n" + manual + ".SH "},
                   {"web/index.html", label},
                   {"docs/WINDOWS.txt", plain}};
  for (const auto& d : documents) EXPECT_NE(text(d.file).find(d.block), std::string::npos) << d.file << " lacks:\n" << d.block;

  std::FILE* out = std::tmpfile();
  char program[] = "zunk", help[] = "--help";
  char* argv[] = {program, help, nullptr};
  parseCommandLine(2, argv, out, out);
  std::string shown(4096, '\0');
  // The stream was just written, and C requires repositioning before it is read; this also goes
  // back to the start of the text.
  std::rewind(out);
  shown.resize(std::fread(shown.data(), 1, shown.size(), out));
  std::fclose(out);
  for (const KeyRow& row : keyRows()) {
    char line[160];
    // The leading newline makes the row start its own line, so a match in the middle of another
    // line does not count.
    std::snprintf(line, sizeof line, "\n  %-18s  %s\n", row.keys, row.what);
    EXPECT_NE(shown.find(line), std::string::npos) << "--help lacks" << line;
  }
}

}  // namespace

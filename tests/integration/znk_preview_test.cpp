// znk preview, run as the built tool, draws the frame that the player itself presents in-process
// after the same start-up, the same openPackage and the same song.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/shell.h"
#include "app/player_commands.h"
#include "audio/sid_playback.h"
#include "platform/sound_control.h"
#include "platform/window_scripted.h"
#include "png_io.h"
#include "state/player_state.h"
#include "support/environment.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/znk_program.h"
#include "support/sid_tunes.h"

namespace {

struct Placement {
  int package, song, stripOffset;
  std::uint32_t tick;
};

// The player's own path to the frame, in-process in the disk's folder: start-up on the scripted
// window, the package dropped and the song started, the strip scrolled, one pass of the main loop.
std::vector<std::uint32_t> composeInProcess(const Placement& p) {
  resetPlayerState();
  scriptedReset();
  soundReset();
  scriptedSetTick(p.tick);
  PlayerOptions options;
  options.sound = SoundStart::Offline;
  startUp(options);
  if (p.package != 0) openPackage(p.package);
  if (p.song != 0) playSong(p.song);
  player.stripOffset = p.stripOffset;
  runPass();
  shutDown();
  return scriptedLastFrame();
}

std::vector<std::uint32_t> previewPixels(const std::string& path) {
  PngImage image;
  std::string error;
  EXPECT_TRUE(pngRead(path, image, error)) << error;
  EXPECT_EQ(image.width, frameWidth);
  EXPECT_EQ(image.height, frameHeight);
  std::vector<std::uint32_t> pixels;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    pixels.push_back(static_cast<std::uint32_t>(image.rgba[i]) << 16 | static_cast<std::uint32_t>(image.rgba[i + 1]) << 8 |
                     image.rgba[i + 2]);
  return pixels;
}

class ZnkPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    setEnvironment("ZUNK_SOUND_SETUP", "nosound");
    std::filesystem::create_directory("disk");
    writeFile("disk/system.dat", makeSkin(colours));
    // Nine packages, so that the strip can scroll by one.
    for (int i = 0; i < 9; ++i)
      ASSERT_TRUE(writePackageFile("disk/" + std::to_string(i + 1) + ".znk", simplePackage(1 + i % 4, 0x00100000u * i)));
  }
  TemporaryFolder folder;
  SkinColours colours;
};

TEST_F(ZnkPreview, DrawsWhatComposeFrameDraws) {
  const Placement placements[] = {{0, 0, 0, 0}, {3, 2, 1, 1234}, {8, 0, 1, 4000000000u}, {1, 1, 0, 77}};
  for (const Placement& p : placements) {
    const ProgramResult r =
        znk({"preview", "--force", "disk", "frame.png", "--open", std::to_string(p.package), "--song", std::to_string(p.song),
             "--strip-offset", std::to_string(p.stripOffset), "--tick", std::to_string(p.tick)});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::uint32_t> preview = previewPixels("frame.png");
    std::filesystem::current_path("disk");
    const std::vector<std::uint32_t> composed = composeInProcess(p);
    std::filesystem::current_path(folder.path());
    ASSERT_EQ(preview.size(), composed.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < preview.size(); ++i) differing += preview[i] != composed[i];
    EXPECT_EQ(differing, 0u) << "package " << p.package << " song " << p.song << " strip " << p.stripOffset;
    // The strip's left arrow tells whether the options reached the player.
    EXPECT_EQ(preview[5 * frameWidth + 5], p.stripOffset == 0 ? colours.leftArrowOff : colours.leftArrowOn);
  }
}

// The record's grooves as the preview shows them, against texels worked out by hand: the label
// turned by tick / 1000 about (116, 172) with radius 115 (see the scene's test), and the rings' texels
// from double-precision sines. Song counts are even, where row 127 of the label holds a ring's texel
// of shade 63 right beside an untouched one; a single-precision sine would swap them.
TEST_F(ZnkPreview, DrawsTheGroovesWhereTheArithmeticPutsThem) {
  std::filesystem::create_directory("grooves");
  SkinColours clear;
  clear.tonearm = transparentColor;  // so that the whole record shows
  writeFile("grooves/system.dat", makeSkin(clear));
  constexpr std::uint32_t label = 0x00336699;
  ASSERT_TRUE(writePackageFile("grooves/1.znk", simplePackage(2, label)));
  ASSERT_TRUE(writePackageFile("grooves/2.znk", simplePackage(6, label)));
  constexpr std::uint32_t grey63 = 0x003F3F3F;
  struct Pixel {
    int x, y;
    std::uint32_t colour;
  };
  struct Case {
    const char* package;
    const char* tick;
    std::vector<Pixel> pixels;
  } cases[] = {
      // Turned 1.647 rad, past a quarter turn: texels (214, 127) and (215, 127) of the one ring.
      {"0", "1647", {{110, 250, grey63}, {110, 251, label}}},
      // Unturned, six songs: texels (189, 127), (190, 127), (239, 127) and (240, 127).
      {"1", "0", {{172, 172, grey63}, {173, 172, label}, {217, 172, grey63}, {218, 172, label}}},
  };
  for (const Case& c : cases) {
    const ProgramResult r = znk({"preview", "--force", "grooves", "frame.png", "--open", c.package, "--tick", c.tick});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::uint32_t> frame = previewPixels("frame.png");
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(frameWidth * frameHeight));
    for (const Pixel& p : c.pixels)
      EXPECT_EQ(frame[static_cast<std::size_t>(p.y * frameWidth + p.x)], p.colour)
          << "package " << c.package << " tick " << c.tick << " at " << p.x << "," << p.y;
  }
}

// --played: the song plays on before the frame, so the arm stands where that moment of a module
// puts it. Beyond the Horizon plays its 34 orders in 2:16, 4 s each: 9 s into it is order 2, the
// arm turned by 0.5 / 2 songs * 2 / 34 rad from the song's start.
TEST_F(ZnkPreview, PlayedMovesTheArmAsTheModulePlays) {
  std::filesystem::create_directory("played");
  writeFile("played/system.dat", makeSkin(colours));
  PackageContents contents = simplePackage(0);
  const std::vector<std::uint8_t> horizon = readFile(std::string(ZUNK_MEDIA_DIR) + "/horizon.mod");
  contents.songs = {{PTR2, horizon}, {PTR2, horizon}};
  ASSERT_TRUE(writePackageFile("played/1.znk", contents));

  std::vector<std::uint32_t> frames[2];
  const char* played[] = {"0", "9000"};
  for (int i = 0; i < 2; ++i) {
    const ProgramResult r = znk({"preview", "--force", "played", "frame.png", "--tick", "0", "--played", played[i]});
    ASSERT_EQ(r.status, 0) << r.err;
    frames[i] = previewPixels("frame.png");
  }
  // In-process: the same start-up, nine seconds pulled through the offline mixer, one pass.
  std::filesystem::current_path("played");
  resetPlayerState();
  scriptedReset();
  soundReset();
  scriptedSetTick(0);
  PlayerOptions options;
  options.sound = SoundStart::Offline;
  startUp(options);
  static std::int16_t block[soundPeriodFrames * 2];
  for (int done = 0; done < 9 * player.mixRate; done += soundPeriodFrames) {
    pumpSidStream();
    soundRenderOffline(block, std::min(soundPeriodFrames, 9 * player.mixRate - done));
  }
  runPass();
  const std::vector<std::uint32_t> composed = scriptedLastFrame();
  const std::uint32_t order = player.playStatus.position;
  const float armAngle = player.armAngle;
  shutDown();
  std::filesystem::current_path(folder.path());

  EXPECT_EQ(order, 2u);
  EXPECT_NEAR(armAngle, 0.5 / 2 * 2 / 34, 1e-6);
  ASSERT_EQ(frames[1].size(), composed.size());
  std::size_t differing = 0, moved = 0;
  for (std::size_t i = 0; i < composed.size(); ++i) {
    differing += frames[1][i] != composed[i];
    moved += frames[1][i] != frames[0][i];
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(moved, 0u) << "the arm stands where it started";
}

TEST_F(ZnkPreview, RefusesWhatTheDiskDoesNotHave) {
  std::filesystem::create_directory("empty");
  writeFile("empty/system.dat", makeSkin());
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {"package", {"preview", "disk", "out.png", "--open", "9"}, "znk: disk: --open 9: the disk has 9 packages, counted from 0\n"},
      {"song", {"preview", "disk", "out.png", "--open", "1", "--song", "2"},
       "znk: disk: --song 2: 2.znk has 2 songs, counted from 0\n"},
      {"strip", {"preview", "disk", "out.png", "--strip-offset", "2"},
       "znk: disk: --strip-offset 2: the strip of 9 packages scrolls from 0 to 1\n"},
      {"no packages", {"preview", "empty", "out.png"}, "znk: empty: no package files (*.znk) in it\n"},
      {"no folder", {"preview", "gone", "out.png"}, "znk: gone: cannot enter the folder: No such file or directory\n"},
      {"tick", {"preview", "disk", "out.png", "--tick", "-1"}, "znk: preview: --tick needs a number from 0 to 4294967295\n"},
      {"played", {"preview", "disk", "out.png", "--played", "3600001"},
       "znk: preview: --played needs a number from 0 to 3600000\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = znk(c.arguments);
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_EQ(r.err, c.error) << c.name;
    EXPECT_FALSE(fileExists("out.png")) << c.name;
    EXPECT_FALSE(fileExists("disk/out.png")) << c.name;
  }
}

// A SID tune the player stops, on the turntable at start-up or opened, at once or after 11.98 s of
// play (its 600th call): the preview says so instead of drawing a record that plays silence.
TEST_F(ZnkPreview, ASidTuneThePlayerStopsIsSaid) {
  std::filesystem::create_directory("costly");
  writeFile("costly/system.dat", makeSkin());
  const auto package = [](const std::vector<std::uint8_t>& tune) {
    PackageContents c;
    c.songs.push_back({SIDP, tune});
    c.picture.assign(256 * 256, 0x00336699);
    return c;
  };
  ASSERT_TRUE(writePackageFile("costly/1.znk", package(busyPlayTune(10, 16))));
  ASSERT_TRUE(writePackageFile("costly/2.znk", package(playStopsReturningTune(440.0, 600))));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {"at start-up", {"preview", "costly", "out.png"},
       "znk: costly: 1.znk: song 0: the player stops this SID tune: its 6510 code never returns or takes more than "
       "10000000 instructions to start\n"},
      {"after 12 s", {"preview", "costly", "out.png", "--open", "1", "--played", "20000"},
       "znk: costly: 2.znk: song 0: the player stops this SID tune: its 6510 code never returns or needs more time than "
       "real time allows (over 1000000 instructions a second of sound)\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = znk(c.arguments);
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_EQ(r.err, c.error) << c.name;
    EXPECT_FALSE(fileExists("out.png")) << c.name;
  }
  // Played for less than the 12 s, the second tune is previewed.
  const ProgramResult r = znk({"preview", "costly", "out.png", "--open", "1", "--played", "5000"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fileExists("out.png"));
}

}  // namespace

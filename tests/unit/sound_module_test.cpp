// Modules through the sound layer, offline: they loop for ever, their position and length follow
// libopenmpt's orders, their names come through, and handles that name nothing are harmless.
#include <gtest/gtest.h>

#include <algorithm>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "platform/sound.h"
#include "platform/sound_control.h"
#include "support/fixtures.h"
#include "support/sound_support.h"

namespace {

// The tests load modules through the MIDAS calls, pull sound with render where playing matters,
// and check samples, play status or return values. Song time advances by the frames pulled, so
// each position check belongs to the render just before it. Two kinds of handle are in play: the
// one from MIDASloadModule names the song, and the one from MIDASplayModule is what the status,
// volume and stop calls take. The parameterised suite also runs a libopenmpt module of its own
// beside the layer, and the two must be read in equal steps.
class ModulePlayback : public OfflineSound {
 protected:
  TemporaryFolder folder;
};

// A MOD title of 20 bytes of ISO 8859-1 e-acute comes from libopenmpt as 20 two-byte characters;
// the name holds 31 bytes: 15 whole characters, not half of the sixteenth.
TEST_F(ModulePlayback, ALongTitleIsCutBetweenCharacters) {
  writeFile("temp.mod", makeTinyModule(1, std::string(20, '\xE9')));
  MIDASmodule loaded = MIDASloadModule("temp.mod");
  ASSERT_NE(loaded, nullptr);
  MIDASmoduleInfo info{};
  ASSERT_TRUE(MIDASgetModuleInfo(loaded, &info));
  std::string expected;
  // Fifteen characters of two bytes fill 30 of the 31; the last byte could hold only the lead byte
  // 0xC3 of the next character, which alone is not valid UTF-8.
  for (int i = 0; i < 15; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(std::string(info.songName), expected);
  MIDASfreeModule(loaded);
}

TEST_F(ModulePlayback, TinyModuleLoopsThroughItsOrdersForEver) {
  writeFile("temp.mod", makeTinyModule(3));
  MIDASmodule module = MIDASloadModule("temp.mod");
  ASSERT_NE(module, nullptr);
  MIDASmoduleInfo info{};
  ASSERT_TRUE(MIDASgetModuleInfo(module, &info));
  EXPECT_STREQ(info.songName, "tiny loop");
  EXPECT_EQ(info.songLength, 3u);

  const MIDASmodulePlayHandle play = MIDASplayModule(module, true);
  std::vector<std::uint32_t> orders;
  double lastLevel = 0;
  for (int step = 0; step < 300; ++step) {  // 3 s: 50 passes through the song's 180 ms
    // 441 frames are 10 ms at 44100 Hz. The step must stay shorter than one order, or an order
    // could pass between two status calls and the sequence checked below would show a gap.
    const std::vector<std::int16_t> frames = render(441);
    MIDASplayStatus status{};
    ASSERT_TRUE(MIDASgetPlayStatus(play, &status));
    ASSERT_LT(status.position, info.songLength);
    // Keeps changes only: positions read as 0, 0, 1, 1, 2, 0 are stored as 0, 1, 2, 0.
    if (orders.empty() || orders.back() != status.position) orders.push_back(status.position);
    lastLevel = rootMeanSquare(frames.data(), frames.size());
  }
  // Thirty entries are ten full passes of three orders. Without this floor the loop below would
  // also pass on an empty or very short list.
  ASSERT_GE(orders.size(), 30u);
  for (std::size_t i = 0; i < orders.size(); ++i) EXPECT_EQ(orders[i], i % 3) << "change " << i;
  EXPECT_GT(lastLevel, 1000.0) << "the song still sounds after many passes";
}

// One media file and the exact name the layer must report for it: the space at the end of "The
// Centipede " counts, and an empty string is an expected answer too.
struct MediaModule {
  const char* file;
  const char* songName;
};

class MediaModules : public OfflineSound, public ::testing::WithParamInterface<MediaModule> {};

// Every quarter second for 40 s, the layer's position is libopenmpt's current order and its frames
// are libopenmpt's own (but for rounding): the layer adds nothing to a module at full volume.
TEST_P(MediaModules, PositionLengthAndNameAgreeWithLibopenmpt) {
  const std::string path = mediaPath(GetParam().file);
  const std::vector<std::uint8_t> bytes = readFile(path);
  std::ostringstream log;
  openmpt::module reference(bytes.data(), bytes.size(), log);
  // -1 repeats without end, to match the looped play below. Otherwise a song shorter than the 40 s
  // would end in the reference, and its reads would no longer fill the buffer.
  reference.set_repeat_count(-1);
  // Dither adds noise to 16-bit output, which would blur a comparison that allows a difference of
  // only 1.
  reference.ctl_set_integer("dither", 0);

  MIDASmodule module = MIDASloadModule(path.c_str());
  ASSERT_NE(module, nullptr);
  MIDASmoduleInfo info{};
  ASSERT_TRUE(MIDASgetModuleInfo(module, &info));
  EXPECT_STREQ(info.songName, GetParam().songName);
  EXPECT_EQ(info.songLength, static_cast<std::uint32_t>(reference.get_num_orders()));

  const MIDASmodulePlayHandle play = MIDASplayModule(module, true);
  constexpr int chunk = 44100 / 4;
  std::vector<std::int16_t> expected(chunk * 2);
  std::uint32_t highest = 0;
  for (int step = 0; step < 160; ++step) {
    const std::vector<std::int16_t> frames = render(chunk);
    // Has to pull exactly as many frames as render did, and before the order and row are compared;
    // otherwise the two players are at different points of the song.
    reference.read_interleaved_stereo(44100, chunk, expected.data());
    ASSERT_LE(largestDifference(frames, expected), 1) << "at " << step * 0.25 << " s";
    MIDASplayStatus status{};
    ASSERT_TRUE(MIDASgetPlayStatus(play, &status));
    ASSERT_EQ(status.position, static_cast<std::uint32_t>(reference.get_current_order())) << step * 0.25 << " s";
    EXPECT_EQ(status.row, static_cast<std::uint32_t>(reference.get_current_row()));
    // Agreement alone would also hold if both players stayed on order 0, so the highest order seen
    // is checked after the loop.
    highest = std::max(highest, status.position);
  }
  EXPECT_GT(highest, 0u) << "the song moved on through its orders";
}

INSTANTIATE_TEST_SUITE_P(Media, MediaModules,
                         ::testing::Values(MediaModule{"horizon.mod", "beyond the horizon"},
                                           MediaModule{"jnbscore.mod", "Jump n Bump"},
                                           MediaModule{"centiped.s3m", "The Centipede "},
                                           MediaModule{"ritam.s3m", ""},
                                           MediaModule{"mario.xm", "Mario is a Weenie"},
                                           MediaModule{"bigmarch.it", "The big march in space"}),
                         [](const auto& info) {
                           // GoogleTest allows no dots in a parameter's name, so horizon.mod
                           // becomes horizon_mod.
                           std::string name = info.param.file;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

// A song without a jump back ends after its last order; looped, it starts again and never falls
// silent for good.
TEST_F(ModulePlayback, SongThatEndsStartsAgain) {
  const std::string path = mediaPath("softbril.mod");
  const std::vector<std::uint8_t> bytes = readFile(path);
  std::ostringstream log;
  const double seconds = openmpt::module(bytes.data(), bytes.size(), log).get_duration_seconds();
  MIDASmodule module = MIDASloadModule(path.c_str());
  const MIDASmodulePlayHandle play = MIDASplayModule(module, true);
  // Stops one second before the end: a song of 60 s is rendered for 59 s. The file must therefore
  // last longer than a second.
  render(static_cast<int>(seconds * 44100) - 44100);
  MIDASplayStatus status{};
  MIDASgetPlayStatus(play, &status);
  const std::uint32_t nearTheEnd = status.position;
  // The song's end falls about 1 s into these 3 s. The level is measured over the second half,
  // from 1.5 s on, so it hears only what follows the restart.
  const std::vector<std::int16_t> after = render(3 * 44100);
  MIDASgetPlayStatus(play, &status);
  EXPECT_LT(status.position, nearTheEnd) << "back near the start";
  EXPECT_GT(rootMeanSquare(after.data() + after.size() / 2, after.size() / 2), 100.0);
}

TEST_F(ModulePlayback, StopSilencesAndAnotherPlayReplacesTheFirst) {
  writeFile("a.mod", makeTinyModule(3, "first"));
  writeFile("b.mod", makeTinyModule(2, "second"));
  MIDASmodule first = MIDASloadModule("a.mod");
  MIDASmodule second = MIDASloadModule("b.mod");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);

  const MIDASmodulePlayHandle firstPlay = MIDASplayModule(first, true);
  // 4410 stereo frames are 8820 samples. The temporary vector lives until the whole expression
  // ends, so its data pointer stays valid during the call.
  EXPECT_GT(rootMeanSquare(render(4410).data(), 8820), 1000.0);
  const MIDASmodulePlayHandle secondPlay = MIDASplayModule(second, true);
  EXPECT_NE(firstPlay, secondPlay);
  MIDASplayStatus status{};
  EXPECT_FALSE(MIDASgetPlayStatus(firstPlay, &status)) << "the first play handle is stale";
  EXPECT_FALSE(MIDASstopModule(firstPlay));
  EXPECT_GT(rootMeanSquare(render(4410).data(), 8820), 1000.0) << "a stale stop leaves the second playing";

  EXPECT_TRUE(MIDASstopModule(secondPlay));
  const std::vector<std::int16_t> after = render(4410);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }));
  // Being replaced ended only the first module's play; the module itself stayed loaded and is
  // still freed successfully here.
  EXPECT_TRUE(MIDASfreeModule(first));
  EXPECT_TRUE(MIDASfreeModule(second));
}

TEST_F(ModulePlayback, FreeingThePlayingModuleSilencesIt) {
  writeFile("temp.mod", makeTinyModule());
  MIDASmodule module = MIDASloadModule("temp.mod");
  const MIDASmodulePlayHandle play = MIDASplayModule(module, true);
  render(1000);
  EXPECT_TRUE(MIDASfreeModule(module));
  const std::vector<std::int16_t> after = render(4410);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }));
  // Freeing the module also ends its play handle, though MIDASstopModule was never called.
  EXPECT_FALSE(MIDASsetMusicVolume(play, 10));
}

// The player goes on calling with whatever a failed load gave it: every such call is harmless.
TEST_F(ModulePlayback, CallsAfterAFailedLoadAreHarmless) {
  writeFile("junk.mod", std::vector<std::uint8_t>(3000, 0x5A));
  writeFile("empty.mod", {});
  writeFile("real.mod", makeTinyModule());
  MIDASmodule real = MIDASloadModule("real.mod");
  const MIDASmodulePlayHandle realPlay = MIDASplayModule(real, true);
  MIDASstopModule(realPlay);
  MIDASfreeModule(real);  // leaves stale handles behind

  // A play of 0 marks a load that must have failed; the freed module brings its old, non-null
  // handles instead.
  struct Case {
    const char* what;
    MIDASmodule module;
    MIDASmodulePlayHandle play;
  } cases[] = {
      {"missing file", MIDASloadModule("missing.mod"), 0},
      {"not a module", MIDASloadModule("junk.mod"), 0},
      {"empty file", MIDASloadModule("empty.mod"), 0},
      {"null name", MIDASloadModule(nullptr), 0},
      {"freed module", real, realPlay},
  };
  for (Case& c : cases) {
    if (c.play == 0) {
      EXPECT_EQ(c.module, nullptr) << c.what;
    }
    const MIDASmodulePlayHandle play = MIDASplayModule(c.module, true);
    EXPECT_EQ(play, 0u) << c.what;
    // Passes on what the failed play returned, as a caller that checks nothing would.
    if (c.play == 0) c.play = play;
    // Filled with leftovers so that the checks prove a failing call overwrites them: the name
    // becomes empty and the length 1, not 0.
    MIDASmoduleInfo info{"left over", 99};
    EXPECT_FALSE(MIDASgetModuleInfo(c.module, &info)) << c.what;
    EXPECT_STREQ(info.songName, "") << c.what;
    EXPECT_EQ(info.songLength, 1u) << c.what;
    MIDASplayStatus status{7, 7, 7};
    EXPECT_FALSE(MIDASgetPlayStatus(c.play, &status)) << c.what;
    EXPECT_EQ(status.position, 0u) << c.what;
    EXPECT_FALSE(MIDASsetMusicVolume(c.play, 32)) << c.what;
    EXPECT_FALSE(MIDASstopModule(c.play)) << c.what;
    EXPECT_FALSE(MIDASfreeModule(c.module)) << c.what;
  }
  const std::vector<std::int16_t> frames = render(4410);
  EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](std::int16_t s) { return s == 0; }));

  // A new module taking the freed one's place is not reached through the old handles.
  MIDASmodule again = MIDASloadModule("real.mod");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, real);
  const MIDASmodulePlayHandle againPlay = MIDASplayModule(again, true);
  EXPECT_FALSE(MIDASstopModule(realPlay));
  EXPECT_FALSE(MIDASfreeModule(real));
  // Sound after the stale stop and the stale free shows that neither reached the new module.
  EXPECT_GT(rootMeanSquare(render(4410).data(), 8820), 1000.0);
  EXPECT_TRUE(MIDASstopModule(againPlay));
}

TEST_F(ModulePlayback, LoadingStopsWhenEveryModuleSlotIsTaken) {
  writeFile("temp.mod", makeTinyModule());
  std::vector<MIDASmodule> loaded;
  // The limit of 100 ends the loop even if loading never returns null; the check below then fails
  // instead of the test running on.
  for (MIDASmodule m; (m = MIDASloadModule("temp.mod")) != nullptr && loaded.size() < 100;) loaded.push_back(m);
  EXPECT_GE(loaded.size(), 2u);
  EXPECT_LT(loaded.size(), 100u);
  EXPECT_TRUE(MIDASfreeModule(loaded.back()));
  EXPECT_NE(MIDASloadModule("temp.mod"), nullptr) << "a freed slot is used again";
}

}  // namespace

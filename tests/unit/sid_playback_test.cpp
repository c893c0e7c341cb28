// SID playback: the emulator renders into the four-block ring that the main loop feeds to a stream.
#include <gtest/gtest.h>

#include <cstring>

#include "app/window_procedure.h"
#include "audio/module_playback.h"
#include "audio/sid_playback.h"
#include "audio/sid_tune_check.h"
#include "data/package.h"
#include "data/package_writer.h"
#include "platform/sound.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/captured_stderr.h"
#include "support/fixtures.h"
#include "support/offline_sound.h"
#include "support/player_fixture.h"
#include "support/sid_tunes.h"

namespace {

// What the stream plays over `blocks` passes of the main loop, one block of 8192 samples each.
std::vector<std::int16_t> pumpAndListen(int blocks) {
  std::vector<std::int16_t> sound;
  for (int i = 0; i < blocks; ++i) {
    pumpSidStream();
    const auto part = renderFrames(8192);
    sound.insert(sound.end(), part.begin(), part.end());
  }
  return sound;
}

class SidPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    freshScriptedPlayer();
    startOfflineSound();
  }
  void TearDown() override {
    stopPlayback();
    stopOfflineSound();
    sidSetEmulatorInstructionLimit(sidDefaultInstructionLimit);
  }
  // Writes one package holding `tune` and starts its song.
  void startTune(const std::vector<std::uint8_t>& tune) {
    PackageContents c;
    c.songs.push_back({SIDP, tune});
    ASSERT_TRUE(writePackageFile("tune.znk", c));
    player.songBuffer.assign(tune.size() + 100, 0);
    startSidSong("tune.znk", 20, static_cast<std::int32_t>(tune.size()));
  }
  TemporaryFolder folder;
};

TEST_F(SidPlayback, PlaysTheTunesStartSong) {
  startTune(toneTune({440.0, 880.0, 220.0}, 2));
  EXPECT_EQ(player.sidActive, 1);
  MIDASsetStreamVolume(player.streamHandle, 64);
  const std::vector<std::int16_t> sound = pumpAndListen(4);
  EXPECT_GT(rms(sound), 1000.0);
  EXPECT_NEAR(zeroCrossingFrequency(sound, player.mixRate), 880.0, 10.0);
}

// A paced loop may sleep until the stream holds less than one block of 16384 bytes: 16-bit mono
// at 44100 Hz plays 88.2 bytes a millisecond, so 8192 bytes above a block last 92.9 ms and the
// pump is due in the 93rd; a block of 16384 bytes is then still queued for the mixer.
TEST_F(SidPlayback, ThePumpSaysWhenItIsDue) {
  EXPECT_EQ(sidPumpWaitMilliseconds(), sidPumpNoDeadline) << "no tune plays";
  startTune(toneTune({440.0}, 1));
  EXPECT_EQ(sidPumpWaitMilliseconds(), 0u) << "nothing queued: due now";
  pumpSidStream();
  EXPECT_EQ(sidPumpWaitMilliseconds(), 1u) << "exactly one block: due as soon as any of it plays";
  renderFrames(4096);  // 8192 bytes of the stream played
  pumpSidStream();     // 8192 + 16384 queued
  EXPECT_EQ(MIDASgetStreamBytesBuffered(player.streamHandle), 24576u);
  EXPECT_EQ(sidPumpWaitMilliseconds(), 93u);
  stopPlayback();
  EXPECT_EQ(sidPumpWaitMilliseconds(), sidPumpNoDeadline);
}

// Blocks go to the stream in ring order, each as rendered; the first pump feeds block 0.
TEST_F(SidPlayback, TheRingFeedsItsBlocksInOrder) {
  startTune(toneTune({440.0}, 1));
  MIDASsetStreamVolume(player.streamHandle, 64);
  EXPECT_EQ(MIDASgetStreamBytesBuffered(player.streamHandle), 0u);
  for (int step = 0; step < 6; ++step) {
    EXPECT_EQ(sidRingOffset(), (step % 4) * 16384) << step;
    std::vector<std::int16_t> block(8192);
    std::memcpy(block.data(), sidRingBlock(step % 4), 16384);
    pumpSidStream();
    EXPECT_EQ(MIDASgetStreamBytesBuffered(player.streamHandle), 16384u) << step;
    pumpSidStream();  // a whole block is still queued: nothing is fed
    EXPECT_EQ(MIDASgetStreamBytesBuffered(player.streamHandle), 16384u) << step;
    const auto out = renderFrames(8192);
    for (int i = 0; i < 8192; ++i) ASSERT_EQ(out[static_cast<std::size_t>(2 * i)], block[static_cast<std::size_t>(i)]) << step << ":" << i;
  }
}

TEST_F(SidPlayback, StartWhilePlayingAndStopWhileIdleChangeNothing) {
  startTune(toneTune({440.0}, 1));
  const MIDASstreamHandle stream = player.streamHandle;
  pumpSidStream();
  const std::int32_t offset = sidRingOffset();
  startSidSong("tune.znk", 20, 10);
  EXPECT_EQ(player.streamHandle, stream);
  EXPECT_EQ(sidRingOffset(), offset);
  stopSidSong();
  EXPECT_EQ(player.sidActive, 0);
  stopSidSong();
  EXPECT_EQ(player.sidActive, 0);
  // The stream of the closed channel is silent and its handle harmless.
  EXPECT_EQ(rms(renderFrames(4096)), 0.0);
  EXPECT_EQ(MIDASfeedStreamData(stream, sidRingBlock(0), 16384, false), 0u);
}

// Tunes the emulator cannot load safely play silence: the stream opens, the title is set, and one
// line on stderr says why.
TEST_F(SidPlayback, MalformedTunesPlaySilence) {
  const std::vector<std::uint8_t> good = toneTune({440.0}, 1);
  auto withWord = [&](std::size_t at, int value) {
    auto t = good;
    t[at] = static_cast<std::uint8_t>(value >> 8);
    t[at + 1] = static_cast<std::uint8_t>(value);
    return t;
  };
  auto rsid = good;
  std::memcpy(rsid.data(), "RSID", 4);
  const std::vector<std::uint8_t> noData = psidHeader(2, 0x7C, 0x1000, 0x1000, 0x1000);
  auto embeddedOnly = psidHeader(2, 0x7C, 0, 0x1000, 0x1000);
  embeddedOnly.push_back(0x00);
  embeddedOnly.push_back(0x10);  // a load address and nothing after it
  auto pastTheTop = withWord(8, 0xFFF0);
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> tune;
  } cases[] = {{"data offset 0xFFFF", withWord(6, 0xFFFF)}, {"data offset past the end", withWord(6, 0x2000)},
               {"version 3", withWord(4, 3)},               {"v1 offset in a v2 tune", withWord(6, 0x76)},
               {"RSID", rsid},                              {"no data", noData},
               {"no data after the load address", embeddedOnly},
               {"data past 64 KB", pastTheTop},             {"not a tune", std::vector<std::uint8_t>(300, 0x41)},
               {"too long", [&] {
                  auto t = good;
                  t.resize(static_cast<std::size_t>(sidTuneMaxLength) + 1, 0xEA);
                  return t;
                }()}};
  for (const Case& c : cases) {
    captureStderr();
    startTune(c.tune);
    const std::string said = capturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
    EXPECT_EQ(player.sidActive, 1) << c.name;
    EXPECT_NE(player.streamHandle, 0u) << c.name;
    MIDASsetStreamVolume(player.streamHandle, 64);
    pumpSidStream();
    EXPECT_EQ(rms(renderFrames(8192)), 0.0) << c.name;
    stopSidSong();
  }
}

// A SID chunk that declares more than a PSID file can hold is refused with the size it declares,
// not with the part of it that the file holds, which is all the catalog keeps.
TEST_F(SidPlayback, ASongTooLargeIsRefusedWithTheSizeItsChunkDeclares) {
  const struct Case {
    const char* name;
    std::uint32_t declared;
    std::size_t held;
    const char* said;
  } cases[] = {{"declares 2,000,000,000, holds 70,000", 2'000'000'000u, 70'000, "2000000000 bytes, more than a PSID file can hold (65662)"},
               {"declares and holds 70,000", 70'000u, 70'000, "70000 bytes, more than a PSID file can hold (65662)"}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file;
    auto body = toneTune({440.0}, 1);
    body.resize(c.held, 0xEA);
    appendChunk(file, "SIDP", 0, body);
    for (int i = 0; i < 4; ++i) file[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.declared >> (8 * i));
    writeFile("big.znk", file);
    Package p;
    std::snprintf(p.fileName, sizeof p.fileName, "%s", "big.znk");
    readPackageIndex(p, player.frameBuffer.pixels);
    ASSERT_EQ(p.songCount, 1) << c.name;
    EXPECT_EQ(p.songSize[0], static_cast<std::int32_t>(c.held)) << c.name;
    player.songBuffer.assign(static_cast<std::size_t>(sidTuneMaxLength), 0);
    captureStderr();
    startSidSong("big.znk", p.songOffset[0], p.songSize[0]);
    const std::string said = capturedStderr();
    EXPECT_EQ(said, std::string("zunk: big.znk: SID song at 20: ") + c.said + "; playing silence\n") << c.name;
    stopSidSong();
  }
}

TEST_F(SidPlayback, ReadsNoMoreThanTheSongBufferHolds) {
  const auto tune = toneTune({440.0}, 1);
  PackageContents c;
  c.songs.push_back({SIDP, tune});
  ASSERT_TRUE(writePackageFile("tune.znk", c));
  player.songBuffer.assign(50, 0);  // smaller than the song: the read stops at the buffer's end
  captureStderr();
  startSidSong("tune.znk", 20, 1 << 30);
  capturedStderr();
  EXPECT_EQ(player.songBuffer.size(), 50u);
  EXPECT_EQ(player.sidActive, 1);
}

// A PSID tune at $1000 made of an init routine and a play routine that follows it.
std::vector<std::uint8_t> codeTune(const std::vector<std::uint8_t>& init, const std::vector<std::uint8_t>& play) {
  auto tune = psidHeader(2, 0x7C, 0x1000, 0x1000, 0x1000 + static_cast<int>(init.size()));
  tune.insert(tune.end(), init.begin(), init.end());
  tune.insert(tune.end(), play.begin(), play.end());
  return tune;
}

// libsidplay1 runs a tune's 6510 code until it returns, with no limit of its own: each of these
// tunes hung the player's thread, window and all, for ever (found by hand-made inputs while the SID
// fuzz target was written; the fuzzer makes such loops within seconds). Now the routine is broken
// off at the player's own bound, the tune plays silence, one line says why, and the next tune plays
// as usual.
TEST_F(SidPlayback, CodeThatNeverReturnsIsBrokenOff) {
  const std::vector<std::uint8_t> returns = {0x60};  // RTS
  const std::vector<std::uint8_t> initClearsCount = {0xA9, 0x00, 0x85, 0xFB, 0x85, 0xFC, 0x60};  // count = 0
  // Counts its calls at $FB/$FC and loops for ever at the 512th: it passes the engine's 500 calls at
  // start-up (the song starts again after them) and hangs in a later block of the main loop's pump.
  const std::vector<std::uint8_t> hangsAt512 = {0xE6, 0xFB, 0xD0, 0x02, 0xE6, 0xFC, 0xA5, 0xFC, 0xC9, 0x02,
                                                0x90, 0x03, 0x4C, 0x13, 0x10, 0x60};
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> tune;
  } cases[] = {{"init jumps to itself", codeTune({0x4C, 0x00, 0x10}, returns)},
               {"play jumps to itself", codeTune(returns, {0x4C, 0x01, 0x10})},
               {"play loops from its 512th call", codeTune(initClearsCount, hangsAt512)}};
  for (const Case& c : cases) {
    captureStderr();
    startTune(c.tune);
    MIDASsetStreamVolume(player.streamHandle, 64);
    for (int block = 0; block < 80; ++block) {
      pumpSidStream();
      renderFrames(8192);
    }
    const std::string said = capturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
    EXPECT_NE(said.find("never returns"), std::string::npos) << c.name << ": " << said;
    pumpSidStream();
    EXPECT_EQ(rms(renderFrames(8192)), 0.0) << c.name;
    stopSidSong();

    startTune(toneTune({440.0}, 1));
    MIDASsetStreamVolume(player.streamHandle, 64);
    std::vector<std::int16_t> sound;
    for (int i = 0; i < 4; ++i) {
      pumpSidStream();
      const auto part = renderFrames(8192);
      sound.insert(sound.end(), part.begin(), part.end());
    }
    EXPECT_NEAR(zeroCrossingFrequency(sound, player.mixRate), 440.0, 10.0) << "after " << c.name;
    stopSidSong();
  }
}

// The bound counts the instructions of each call of init or play on its own. The routine of these
// tunes is a delay loop of 2062 instructions with its RTS: LDY #4, then 4 times (LDX #0, 256 times
// DEX + BNE, DEY, BNE), then RTS; 1 + 4 * 515 + 1. It returns under a bound of 2062 and is broken
// off under 2061, as init and as play, where a block makes some ten calls of it: a bound counted
// over a whole call into the emulator would break off a play routine that fits.
TEST_F(SidPlayback, TheBoundCountsTheInstructionsOfEachRoutineCall) {
  const std::vector<std::uint8_t> returns = {0x60};
  const std::vector<std::uint8_t> delay = {0xA0, 0x04, 0xA2, 0x00, 0xCA, 0xD0, 0xFD, 0x88, 0xD0, 0xF8, 0x60};
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> tune;
    std::uint32_t limit;
    bool brokenOff;
  } cases[] = {{"init under its length", codeTune(delay, returns), 2061, true},
               {"init at its length", codeTune(delay, returns), 2062, false},
               {"play under its length", codeTune(returns, delay), 2061, true},
               {"play at its length", codeTune(returns, delay), 2062, false}};
  for (const Case& c : cases) {
    sidSetEmulatorInstructionLimit(c.limit);
    captureStderr();
    startTune(c.tune);
    for (int block = 0; block < 8; ++block) {
      pumpSidStream();
      renderFrames(8192);
    }
    const std::string said = capturedStderr();
    EXPECT_EQ(said.find("never returns") != std::string::npos, c.brokenOff) << c.name << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.brokenOff ? 1 : 0) << c.name << ": " << said;
    stopSidSong();
  }
}

// All of a tune's code runs on a budget of 1,000,000 instructions a second of sound (twice what a
// C64 can run), of which one second's worth carries over, and 10,000,000 for a song's start (init
// and the emulator's 500 calls of play). Each of the first two tunes froze the player's window for
// minutes before, each call returning under the bound of one routine: CIA timer A at 16 cycles
// with a play routine of 1,318,433 instructions (61,578 calls a second of sound), and a 50 Hz play
// routine of 9,888,228. At 1000 calls a second, play costs 1,102,000 or 910,000 instructions a
// second of sound: the first is stopped once the carried-over second is spent, the other plays.
TEST_F(SidPlayback, ATuneThatNeedsMoreThanRealTimeAllowsIsStopped) {
  // 8192 samples at 44100 Hz earn 185,759 instructions; with a second carried over, a block may cost
  // at most 1,185,759.
  constexpr std::uint64_t mostForABlock = 1'000'000 + 185'759;
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> tune;
    bool stopped;
    const char* said;  // part of the line, when stopped
    double perSecond;  // instructions a second of sound, when it plays
  } cases[] = {
      {"CIA 16 cycles, 1,318,433 a call", busyPlayTune(10, 16), true, "takes more than 10000000 instructions to start", 0},
      {"50 Hz, 9,888,228 a call", busyPlayTune(75, 0), true, "takes more than 10000000 instructions to start", 0},
      {"1000 calls of 1102 a second", ciaLoopTune(136, 985), true, "more time than real time allows", 0},
      {"1000 calls of 910 a second", ciaLoopTune(112, 985), false, "", 910'000.0},
  };
  for (const Case& c : cases) {
    captureStderr();
    startTune(c.tune);
    EXPECT_LE(sidInstructionsRun(), 10'000'000u + 4 * mostForABlock) << c.name << ": the start";
    const std::uint64_t afterStart = sidInstructionsRun();
    MIDASsetStreamVolume(player.streamHandle, 64);
    constexpr int blocks = 100;  // 18.6 s of sound
    for (int block = 0; block < blocks; ++block) {
      const std::uint64_t before = sidInstructionsRun();
      pumpSidStream();
      EXPECT_LE(sidInstructionsRun() - before, mostForABlock) << c.name << ": block " << block;
      renderFrames(8192);
    }
    const std::string said = capturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.stopped ? 1 : 0) << c.name << ": " << said;
    EXPECT_EQ(sidEmulationStopped() != nullptr, c.stopped) << c.name;
    if (c.stopped) {
      EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
      EXPECT_NE(said.find("playing silence"), std::string::npos) << c.name << ": " << said;
      EXPECT_NE(said.find(sidEmulationStopped()), std::string::npos) << c.name << ": " << said;
      pumpSidStream();
      EXPECT_EQ(rms(renderFrames(8192)), 0.0) << c.name;
    } else {
      // The 4 blocks rendered ahead count in the start; each pump renders one more.
      const double seconds = blocks * 8192.0 / player.mixRate;
      EXPECT_NEAR(static_cast<double>(sidInstructionsRun() - afterStart) / seconds, c.perSecond, c.perSecond / 100) << c.name;
    }
    stopSidSong();
    EXPECT_EQ(sidEmulationStopped(), nullptr) << c.name;
  }
}

TEST_F(SidPlayback, RealTunePlays) {
  const auto tune = readFile(std::string(ZUNK_MEDIA_DIR) + "/consult.sid");
  ASSERT_FALSE(tune.empty());
  const char* why = nullptr;
  ASSERT_TRUE(checkSidTune(tune.data(), static_cast<std::int32_t>(tune.size()), &why)) << why;
  startTune(tune);
  MIDASsetStreamVolume(player.streamHandle, 64);
  const std::vector<std::int16_t> sound = pumpAndListen(8);
  EXPECT_GT(rms(sound), 300.0);
}

// The desktop's media controls name a SID song by what the tune says of itself: the header's
// name and author fields (consult.sid: "The Consultant" by "Cadaver"). A refused tune and a
// stopped one say nothing.
TEST_F(SidPlayback, TheTuneNamesItselfWhilePlaying) {
  const auto tune = readFile(std::string(ZUNK_MEDIA_DIR) + "/consult.sid");
  ASSERT_FALSE(tune.empty());
  startTune(tune);
  EXPECT_STREQ(sidTuneName(), "The Consultant");
  EXPECT_STREQ(sidTuneAuthor(), "Cadaver");
  stopSidSong();
  EXPECT_STREQ(sidTuneName(), "");
  EXPECT_STREQ(sidTuneAuthor(), "");

  captureStderr();
  startTune(std::vector<std::uint8_t>(300, 0x41));  // not a tune
  capturedStderr();
  EXPECT_STREQ(sidTuneName(), "");
  EXPECT_STREQ(sidTuneAuthor(), "");
  stopSidSong();

  // Found by the fuzzer: a tune with one byte of C64 data after its load address passes the check,
  // but libsidplay1 refuses it without filling in the tune's texts; reading them crashed the player.
  auto oneByte = psidHeader(2, 0x7C, 0x1000, 0x1000, 0x0000);
  oneByte.push_back(0x60);  // RTS
  captureStderr();
  startTune(oneByte);
  capturedStderr();
  EXPECT_STREQ(sidTuneName(), "");
  EXPECT_STREQ(sidTuneAuthor(), "");
}

}  // namespace

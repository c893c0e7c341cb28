// The whole player in-process (scripted window, offline sound) on a session bus of the test's own,
// read and driven through a second connection as a desktop panel would: what the bus shows of a
// package without songs, and a flood of queued Next calls, which must cost a song start or two, not
// one for every song they step over.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/shell.h"
#include "app/window_procedure.h"
#include "data/package.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"
#include "support/fixtures.h"
#include "support/player_fixture.h"
#include "support/private_bus.h"

namespace {

constexpr const char* busName = "org.mpris.MediaPlayer2.zunk";
constexpr const char* path = "/org/mpris/MediaPlayer2";
constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";
constexpr int songs = 100;

class MediaGlue : public OfflineSessionTest {
 protected:
  void SetUp() override {
    if (!bus.start()) GTEST_SKIP() << bus.problem;
    OfflineSessionTest::SetUp();
    folder = std::make_unique<TemporaryFolder>();
    PackageContents many, none;
    const std::vector<std::uint8_t> song = readFile(std::string(ZUNK_MEDIA_DIR) + "/bigmarch.it");
    for (int i = 0; i < songs; ++i) many.songs.push_back({ITR2, song});
    ASSERT_TRUE(writePackageFile("1-many.znk", many));
    ASSERT_TRUE(writePackageFile("2-none.znk", none));
    writeFile("system.dat", makeSkin());
    PlayerOptions options;
    options.sound = SoundStart::Offline;
    options.mediaControls = true;
    startUp(options);
    ASSERT_GE(sd_bus_open_user(&client), 0);
    for (int i = 0; i < 5000 && sd_bus_get_name_creds(client, busName, 0, nullptr) < 0; ++i) pass();
  }
  void TearDown() override {
    if (bus.daemon < 0) return;
    windowPostQuitMessage(0);
    while (runPass()) {
    }
    shutDown();
    if (client) sd_bus_flush_close_unref(client);
    bus.stop();
    OfflineSessionTest::TearDown();
    folder.reset();
  }

  // One pass of the player's loop, and the client's side of the bus.
  void pass() {
    runPass();
    while (sd_bus_process(client, nullptr) > 0) {
    }
  }

  struct Reply {
    bool done = false;
    std::string text;
  };
  static int onReply(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* reply = static_cast<Reply*>(data);
    reply->done = true;
    const char* s = nullptr;
    if (sd_bus_message_enter_container(m, 'v', nullptr) >= 0 && sd_bus_message_peek_type(m, nullptr, nullptr) > 0) {
      char type = 0;
      sd_bus_message_peek_type(m, &type, nullptr);
      if (type == 's' && sd_bus_message_read(m, "s", &s) >= 0) reply->text = s;
      if (type == 'b') {
        int b = 0;
        sd_bus_message_read(m, "b", &b);
        reply->text = b ? "true" : "false";
      }
      if (type == 'a') {
        // Metadata: its track id.
        sd_bus_message_enter_container(m, 'a', "{sv}");
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
          const char* key = nullptr;
          sd_bus_message_read(m, "s", &key);
          if (std::string(key) == "mpris:trackid") {
            sd_bus_message_enter_container(m, 'v', "o");
            sd_bus_message_read(m, "o", &s);
            reply->text += s;
            sd_bus_message_exit_container(m);
          } else {
            reply->text += std::string(" ") + key;
            sd_bus_message_skip(m, "v");
          }
          sd_bus_message_exit_container(m);
        }
      }
    }
    return 0;
  }
  void ask(Reply& reply, const char* property) {
    sd_bus_call_method_async(client, nullptr, busName, path, "org.freedesktop.DBus.Properties", "Get", onReply, &reply,
                             "ss", playerInterface, property);
  }
  std::string get(const char* property) {
    Reply reply;
    ask(reply, property);
    for (int i = 0; i < 5000 && !reply.done; ++i) pass();
    EXPECT_TRUE(reply.done) << "no answer for " << property;
    return reply.text;
  }

  PrivateBus bus;
  std::unique_ptr<TemporaryFolder> folder;
  sd_bus* client = nullptr;
};

TEST_F(MediaGlue, APackageWithoutSongsShowsNoTrack) {
  EXPECT_EQ(get("PlaybackStatus"), "Playing");
  EXPECT_EQ(get("Metadata"), "/org/zunk/track/0_0 xesam:title xesam:album mpris:length");
  player.currentSong = 0;
  sd_bus_call_method_async(client, nullptr, busName, path, playerInterface, "Next", nullptr, nullptr, "");
  for (int i = 0; i < 5000 && player.currentSong != 1; ++i) pass();
  ASSERT_EQ(player.currentSong, 1);
  // Page Down: the empty package, opened as a drop opens it.
  windowProc(player.mainWindow, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(scriptedTitle(), "ZUNK! Musicdisk - ") << "nothing plays, and the title says so";
  EXPECT_EQ(player.currentSong, 0);
  EXPECT_EQ(get("Metadata"), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
  EXPECT_EQ(get("PlaybackStatus"), "Stopped");
  EXPECT_EQ(get("CanPlay"), "false");
}

// 20,000 Next calls queued at once: the player works through them a bounded number a pass, walks
// the package to its last song with a song start or two rather than 99 (each a module copied and
// loaded, far slower under the sanitizers), and answers the request queued behind them.
TEST_F(MediaGlue, AFloodOfNextCallsIsBoundedWork) {
  constexpr int calls = 20000;
  for (int i = 0; i < calls; ++i)
    ASSERT_GE(sd_bus_call_method_async(client, nullptr, busName, path, playerInterface, "Next", nullptr, nullptr, ""), 0);
  Reply status;
  ask(status, "PlaybackStatus");
  const std::size_t titles = scriptedTitles().size();
  int passes = 0;
  while (!status.done && passes < calls) {
    pass();
    ++passes;
  }
  ASSERT_TRUE(status.done);
  EXPECT_EQ(status.text, "Playing");
  EXPECT_EQ(player.currentSong, songs - 1);
  EXPECT_LE(scriptedTitles().size() - titles, 5u) << "one song start per burst, not one per step";
}

}  // namespace

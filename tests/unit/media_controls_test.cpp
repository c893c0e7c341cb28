// The media controls unit on a private session bus of its own (a dbus-daemon started for the test),
// read and driven by a second connection as a desktop panel would: the properties, the texts made
// safe for the bus, the commands, and the signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media_controls.h"
#include "support/captured_stderr.h"
#include "support/private_bus.h"

namespace {

// Tests the media controls unit over a real message bus, with the unit and a client connection
// sharing one thread. SetUp starts the daemon, publishes its address in the environment, then
// opens the unit and the client, in that order, because both find the bus through that variable.
// Client requests to the unit are sent asynchronously and then pumped until the reply comes, since
// a blocking call would keep the unit from answering. Commands the unit receives collect in a
// file-level list and signals in the fixture's list, and the tests compare both with what they
// asked for.
constexpr const char* path = "/org/mpris/MediaPlayer2";
constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";

struct Command {
  MediaCommand command;
  double value;
};
// At file level because the handler is a plain function with no pointer to the test; SetUp empties
// it so one test's commands do not count in the next.
std::vector<Command> commands;
void record(MediaCommand command, double value) { commands.push_back({command, value}); }

// A session bus for each test, stopped at its end.
class MediaControls : public ::testing::Test {
 protected:
  PrivateBus bus;
  sd_bus* client = nullptr;
  std::vector<std::string> signals;  // "member:first changed property or value"

  void SetUp() override {
    if (!bus.start()) GTEST_SKIP() << bus.problem;
    commands.clear();
    ASSERT_TRUE(mediaControlsOpen(record));
    ASSERT_GE(sd_bus_open_user(&client), 0);
    sd_bus_match_signal(client, nullptr, nullptr, path, nullptr, nullptr, onSignal, this);
    waitForName("org.mpris.MediaPlayer2.zunk");
  }
  void TearDown() override {
    mediaControlsClose();
    if (client) sd_bus_flush_close_unref(client);
    bus.stop();
  }

  static int onSignal(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* test = static_cast<MediaControls*>(self);
    std::string text = sd_bus_message_get_member(m);
    if (text == "PropertiesChanged") {
      const char* interface = nullptr;
      // A message is read strictly in order: the interface name has to be taken before the array
      // of changed properties can be entered.
      sd_bus_message_read(m, "s", &interface);
      sd_bus_message_enter_container(m, 'a', "{sv}");
      while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* name = nullptr;
        sd_bus_message_read(m, "s", &name);
        test->signals.push_back("PropertiesChanged:" + std::string(name));
        // The value is not wanted, but a container can be left only once its contents are
        // consumed; otherwise the loop would stick at the first property.
        sd_bus_message_skip(m, "v");
        sd_bus_message_exit_container(m);
      }
    } else if (text == "Seeked") {
      // If the read fails, -1 is recorded, which cannot pass for a seek to 0.
      std::int64_t at = -1;
      sd_bus_message_read(m, "x", &at);
      test->signals.push_back("Seeked:" + std::to_string(at));
    }
    return 0;
  }

  // Both ends work on this one thread: each turn lets the player's side and the client's run.
  void pump() {
    mediaControlsDispatch();
    // One call handles at most one message, so it repeats until nothing is left to do.
    while (sd_bus_process(client, nullptr) > 0) {
    }
    sd_bus_wait(client, 2000);  // microseconds: a short nap for the other end's bytes
  }

  struct Reply {
    bool done = false;
    sd_bus_message* message = nullptr;
  };
  static int onReply(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* reply = static_cast<Reply*>(data);
    // sd-bus drops its own reference after the callback, so one is taken here; whoever awaited the
    // reply must release it.
    reply->message = sd_bus_message_ref(m);
    reply->done = true;
    return 0;
  }
  // Waits for the reply, pumping both ends; the test fails rather than hangs.
  sd_bus_message* await(Reply& reply) {
    // At most 5000 naps of 2 ms, about ten seconds, before giving up.
    for (int i = 0; i < 5000 && !reply.done; ++i) pump();
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
    // timeout the result is null.
    EXPECT_TRUE(reply.done) << "no reply";
    return reply.message;
  }
  // Leaves the reply positioned inside the variant, so callers read the bare value straight away.
  // The caller owns the message.
  sd_bus_message* get(const char* interface, const char* property) {
    Reply reply;
    sd_bus_call_method_async(client, nullptr, "org.mpris.MediaPlayer2.zunk", path, "org.freedesktop.DBus.Properties",
                             "Get", onReply, &reply, "ss", interface, property);
    sd_bus_message* m = await(reply);
    if (m && !sd_bus_message_is_method_error(m, nullptr)) sd_bus_message_enter_container(m, 'v', nullptr);
    return m;
  }
  std::string getString(const char* interface, const char* property) {
    sd_bus_message* m = get(interface, property);
    const char* s = nullptr;
    // The string read points into the message, so it is copied before the message is released.
    std::string text = m && sd_bus_message_read(m, "s", &s) >= 0 ? s : "(none)";
    sd_bus_message_unref(m);
    return text;
  }
  double getDouble(const char* property) {
    sd_bus_message* m = get(playerInterface, property);
    double d = -1.0;
    sd_bus_message_read(m, "d", &d);
    sd_bus_message_unref(m);
    return d;
  }
  bool getBool(const char* interface, const char* property) {
    sd_bus_message* m = get(interface, property);
    // sd-bus stores a D-Bus boolean as an int; a bool here would be too small. A failed read
    // leaves -1, which counts as false.
    int b = -1;
    sd_bus_message_read(m, "b", &b);
    sd_bus_message_unref(m);
    return b == 1;
  }
  std::int64_t getPosition() {
    sd_bus_message* m = get(playerInterface, "Position");
    std::int64_t x = -1;
    sd_bus_message_read(m, "x", &x);
    sd_bus_message_unref(m);
    return x;
  }
  // Metadata as "key=value" lines, in the order given; strings, the artist list and numbers.
  std::string metadata() {
    sd_bus_message* m = get(playerInterface, "Metadata");
    std::string text;
    if (!m) return text;
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      const char* type = nullptr;
      // For a variant this yields the type of its contents, needed both to enter it and to choose
      // how to read it.
      sd_bus_message_peek_type(m, nullptr, &type);
      sd_bus_message_enter_container(m, 'v', type);
      text += key;
      text += "=";
      if (std::strcmp(type, "s") == 0 || std::strcmp(type, "o") == 0) {
        const char* s = nullptr;
        // Strings and object paths both arrive as a character pointer; the type letter tells
        // sd-bus which one to expect.
        sd_bus_message_read_basic(m, type[0], &s);
        text += s;
      } else if (std::strcmp(type, "x") == 0) {
        std::int64_t x = 0;
        sd_bus_message_read(m, "x", &x);
        text += std::to_string(x);
      } else if (std::strcmp(type, "as") == 0) {
        const char* s = nullptr;
        sd_bus_message_enter_container(m, 'a', "s");
        while (sd_bus_message_read(m, "s", &s) > 0) text += std::string("[") + s + "]";
        sd_bus_message_exit_container(m);
      }
      text += "\n";
      // Leaves the variant, then the dictionary entry, so the loop can enter the next entry.
      sd_bus_message_exit_container(m);
      sd_bus_message_exit_container(m);
    }
    sd_bus_message_unref(m);
    return text;
  }
  void call(const char* method) {
    Reply reply;
    sd_bus_call_method_async(client, nullptr, "org.mpris.MediaPlayer2.zunk", path, playerInterface, method, onReply,
                             &reply, "");
    sd_bus_message_unref(await(reply));
  }
  void setVolume(double volume) {
    Reply reply;
    // The v in the signature takes two arguments here, the content type "d" and the number.
    sd_bus_call_method_async(client, nullptr, "org.mpris.MediaPlayer2.zunk", path, "org.freedesktop.DBus.Properties",
                             "Set", onReply, &reply, "ssv", playerInterface, "Volume", "d", volume);
    sd_bus_message_unref(await(reply));
  }
  void waitForName(const char* name) {
    for (int i = 0; i < 5000; ++i) {
      pump();
      // Blocking is fine here, unlike in get: the daemon, a process of its own, answers this, not
      // the unit.
      if (sd_bus_get_name_creds(client, name, 0, nullptr) >= 0) return;
    }
    FAIL() << name << " never appeared on the bus";
  }
  // The bus delivers one sender's messages in order: once a reply to a later call has come, every
  // signal sent before it has come too.
  bool signalled(const std::string& what) {
    getString("org.mpris.MediaPlayer2", "Identity");
    for (const std::string& s : signals)
      if (s == what) return true;
    return false;
  }
};

MediaNowPlaying song(const char* title, std::int32_t package, std::int32_t songIndex) {
  MediaNowPlaying now;
  now.title = title;
  now.album = "1-modules.znk";
  now.package = package;
  now.song = songIndex;
  now.playing = true;
  now.playSerial = 1;
  now.lengthMicroseconds = 151000000;
  now.canGoNext = true;
  now.volume = 1.0;
  return now;
}

TEST_F(MediaControls, ThePlayerNamesItselfAndWhatPlays) {
  EXPECT_EQ(getString("org.mpris.MediaPlayer2", "Identity"), "ZUNK!");
  EXPECT_EQ(getString("org.mpris.MediaPlayer2", "DesktopEntry"), "zunk");
  EXPECT_TRUE(getBool(playerInterface, "CanPause"));
  EXPECT_FALSE(getBool("org.mpris.MediaPlayer2", "CanRaise"));
  EXPECT_TRUE(getBool("org.mpris.MediaPlayer2", "CanQuit"));
  // Nothing open yet.
  EXPECT_EQ(metadata(), "mpris:trackid=/org/mpris/MediaPlayer2/TrackList/NoTrack\n");
  EXPECT_EQ(getString(playerInterface, "PlaybackStatus"), "Stopped");
  EXPECT_FALSE(getBool(playerInterface, "CanPlay"));

  MediaNowPlaying now = song("beyond the horizon", 0, 1);
  now.artist = "Mystra";
  mediaControlsUpdate(now);
  EXPECT_EQ(metadata(),
            "mpris:trackid=/org/zunk/track/0_1\nxesam:title=beyond the horizon\nxesam:album=1-modules.znk\n"
            "xesam:artist=[Mystra]\nmpris:length=151000000\n");
  EXPECT_EQ(getString(playerInterface, "PlaybackStatus"), "Playing");
  EXPECT_TRUE(getBool(playerInterface, "CanGoNext"));
  EXPECT_FALSE(getBool(playerInterface, "CanGoPrevious"));
  EXPECT_TRUE(getBool(playerInterface, "CanPlay"));
  EXPECT_EQ(getDouble("Volume"), 1.0);
}

// Texts from outside (file names, titles) reach the bus as UTF-8, or the whole Metadata would be
// refused: a byte that starts no character is '?', and a cut never splits a character.
TEST_F(MediaControls, TextsAreMadeUtf8) {
  const struct Case {
    const char* given;
    const char* shown;
  } cases[] = {
      {"caf\xC3\xA9", "caf\xC3\xA9"},           // é, whole
      {"caf\xE9.znk", "caf?.znk"},              // Latin-1 é
      {"\xC3", "?"},                            // a sequence cut by the end
      {"a\xC0\xAF" "b", "a??b"},                // an overlong '/'
      {"\xED\xA0\x80", "???"},                  // a surrogate
      {"\xF4\x90\x80\x80", "????"},             // past U+10FFFF
      {"\xF0\x9F\x8E\xB5 song", "\xF0\x9F\x8E\xB5 song"},
      {"\x1B]0;owned\x07", "?]0;owned?"},         // a terminal's title escape: no control character
      {"a\x1B[2J\tb", "a?[2J?b"},
      {"\xC2\x9B" "2J", "?2J"},                    // C1 CSI, as UTF-8
  };
  for (const Case& c : cases) {
    MediaNowPlaying now = song(c.given, 0, 0);
    now.album = c.given;
    mediaControlsUpdate(now);
    const std::string shown = std::string("xesam:title=") + c.shown + "\nxesam:album=" + c.shown + "\n";
    EXPECT_NE(metadata().find(shown), std::string::npos) << c.given << "\n" << metadata();
  }
  // 300 two-byte characters: cut between characters, within the unit's 255 bytes.
  std::string long_;
  for (int i = 0; i < 300; ++i) long_ += "\xC3\xA9";
  mediaControlsUpdate(song(long_.c_str(), 0, 0));
  const std::string m = metadata();
  const std::size_t at = m.find("xesam:title=") + 12;
  EXPECT_EQ(m.substr(at, m.find('\n', at) - at), long_.substr(0, 254));
}

TEST_F(MediaControls, CommandsReachTheHandler) {
  mediaControlsUpdate(song("a", 0, 0));
  call("Next");
  call("Previous");
  call("PlayPause");
  call("Stop");
  call("Play");
  call("Pause");
  setVolume(0.5);
  setVolume(7.0);    // clamped
  setVolume(-1.0);
  // Six calls and three volumes. It must stop the test on a mismatch, because fixed positions are
  // read below.
  ASSERT_EQ(commands.size(), 9u);
  const MediaCommand expected[] = {MediaCommand::Next,  MediaCommand::Previous,  MediaCommand::PlayPause,
                                   MediaCommand::Stop,  MediaCommand::Play,      MediaCommand::Pause,
                                   MediaCommand::SetVolume, MediaCommand::SetVolume, MediaCommand::SetVolume};
  for (std::size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].command, expected[i]) << i;
  EXPECT_EQ(commands[6].value, 0.5);
  EXPECT_EQ(commands[7].value, 1.0);
  EXPECT_EQ(commands[8].value, 0.0);
}

TEST_F(MediaControls, ChangesAreSignalled) {
  mediaControlsUpdate(song("a", 0, 0));
  ASSERT_TRUE(signalled("PropertiesChanged:Metadata"));
  ASSERT_TRUE(signalled("PropertiesChanged:PlaybackStatus"));
  signals.clear();
  // Equal to the first update except for the volume, so Metadata must stay silent.
  MediaNowPlaying now = song("a", 0, 0);
  now.volume = 0.5;
  mediaControlsUpdate(now);
  ASSERT_TRUE(signalled("PropertiesChanged:Volume"));
  EXPECT_FALSE(signalled("PropertiesChanged:Metadata"));
  // The same song from its start again: no new track, but the position went back to 0.
  signals.clear();
  now.playSerial = 2;
  mediaControlsUpdate(now);
  EXPECT_TRUE(signalled("Seeked:0"));
  EXPECT_FALSE(signalled("PropertiesChanged:Metadata"));
  signals.clear();
  // The serial stays at 2 while the song changes: this is a new track, told through Metadata and
  // not as a seek.
  now.song = 1;
  now.title = "b";
  mediaControlsUpdate(now);
  EXPECT_TRUE(signalled("PropertiesChanged:Metadata"));
  EXPECT_FALSE(signalled("Seeked:0"));
  // Nothing changed: nothing said.
  signals.clear();
  mediaControlsUpdate(now);
  // A round trip brings in any signal still on its way before the list is checked for being empty.
  getString("org.mpris.MediaPlayer2", "Identity");
  // The message after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(signals.empty()) << signals.front();
}

// A title that has to be cleaned is compared as it is shown: the same on every pass, not a new track.
TEST_F(MediaControls, ATitleThatIsCleanedIsNotANewTrackEachPass) {
  MediaNowPlaying now = song("\x1B]0;owned\x07 caf\xE9", 0, 0);
  now.album = "\x1B[2J.znk";
  mediaControlsUpdate(now);
  ASSERT_TRUE(signalled("PropertiesChanged:Metadata"));
  signals.clear();
  mediaControlsUpdate(now);
  getString("org.mpris.MediaPlayer2", "Identity");
  EXPECT_TRUE(signals.empty()) << signals.front();
}

TEST_F(MediaControls, PositionIsTheTimeSinceTheSongStarted) {
  MediaNowPlaying now = song("a", 0, 0);
  mediaControlsUpdate(now);
  const std::int64_t first = getPosition();
  usleep(50000);
  const std::int64_t later = getPosition();
  // 50 ms is 50000 microseconds. There is no tight upper bound, since a busy machine may take
  // longer.
  EXPECT_GE(later - first, 50000);
  EXPECT_LT(later, now.lengthMicroseconds);
  now.playing = false;
  mediaControlsUpdate(now);
  EXPECT_EQ(getPosition(), 0);
}

// Paused, the song's position holds; resumed, it goes on from there rather than from 0.
TEST_F(MediaControls, APausedSongHoldsItsPosition) {
  MediaNowPlaying now = song("a", 0, 0);
  mediaControlsUpdate(now);
  ASSERT_TRUE(signalled("PropertiesChanged:Metadata"));
  usleep(50000);
  now.playing = false;
  now.paused = true;
  signals.clear();
  mediaControlsUpdate(now);
  EXPECT_EQ(getString(playerInterface, "PlaybackStatus"), "Paused");
  EXPECT_TRUE(signalled("PropertiesChanged:PlaybackStatus"));
  EXPECT_FALSE(signalled("PropertiesChanged:Metadata"));
  const std::int64_t held = getPosition();
  EXPECT_GE(held, 50000);
  usleep(50000);
  EXPECT_EQ(getPosition(), held);
  now.playing = true;
  now.paused = false;
  getString("org.mpris.MediaPlayer2", "Identity");
  signals.clear();
  const auto before = std::chrono::steady_clock::now();
  mediaControlsUpdate(now);
  const std::int64_t resumed = getPosition();
  const auto since = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
  EXPECT_GE(resumed, held);
  EXPECT_LE(resumed, held + since.count()) << "only the time since it was resumed counts as played";
  EXPECT_EQ(getString(playerInterface, "PlaybackStatus"), "Playing");
  EXPECT_FALSE(signalled("Seeked:0")) << "a resumed song did not start again";
}

TEST_F(MediaControls, ASecondPlayerWouldTakeAnInstanceName) {
  // The name is taken: another connection holding it makes a new player ask for an instance name.
  mediaControlsClose();
  sd_bus* other = nullptr;
  ASSERT_GE(sd_bus_open_user(&other), 0);
  // SetUp's player had this name until the close above freed it for the other connection.
  ASSERT_GE(sd_bus_request_name(other, "org.mpris.MediaPlayer2.zunk", 0), 0);
  ASSERT_TRUE(mediaControlsOpen(record));
  char instance[96];
  std::snprintf(instance, sizeof instance, "org.mpris.MediaPlayer2.zunk.instance%ld", static_cast<long>(getpid()));
  waitForName(instance);
  sd_bus_flush_close_unref(other);
}

TEST_F(MediaControls, WithoutABusEveryCallDoesNothing) {
  mediaControlsClose();
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  captureStderr();
  EXPECT_FALSE(mediaControlsOpen(record));
  EXPECT_EQ(capturedStderr(), "");
  mediaControlsUpdate(song("a", 0, 0));
  mediaControlsDispatch();
  // Starts at 0 so that the -1 expected below must have been written by the call.
  std::int32_t timeout = 0;
  EXPECT_EQ(mediaControlsWaitDescriptor(&timeout), -1);
  EXPECT_EQ(timeout, -1);
}

}  // namespace

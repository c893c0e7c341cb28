// Choosing the output: ZUNK_SOUND_SETUP answers the set-up dialog, a device that cannot be opened
// falls back to "No sound" with one line on stderr, and where no dialog can appear the layer takes
// the default device instead of hanging. The real SDL audio subsystem, through its "disk" driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/sound.h"
#include "platform/sound/setup_dialog.h"
#include "platform/sound_control.h"
#include "support/captured_stderr.h"
#include "support/environment.h"
#include "support/fixtures.h"

namespace {

struct Answer {
  const char* answer;       // ZUNK_SOUND_SETUP, or null for unset
  const char* audioDriver;  // SDL_AUDIODRIVER
  bool offline;
  bool configured;          // what MIDASconfig returns
  SoundDriverKind driver;   // what MIDASinit chose
  const char* said;         // some words of what the layer says on stderr, or null for silence
  int lines = 1;            // how many lines it says then
};

// Frames each driver takes from the mixer at once: the SDL device asks the sound server for four
// periods of 1024, so that the server wakes a quarter as often; the "No sound" thread runs a period
// at a time; offline the test pulls what it likes.
int pullOf(SoundDriverKind driver) {
  switch (driver) {
    case SoundDriverKind::Device: return 4096;
    case SoundDriverKind::NoSound: return 1024;
    default: return 0;
  }
}

// The layer's own lines; SDL's disk driver announces itself too.
int lines(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("zunk:"); at != std::string::npos; at = text.find("zunk:", at + 1)) ++count;
  return count;
}

class SoundSetup : public ::testing::TestWithParam<Answer> {
 protected:
  TemporaryFolder folder;  // SDL's disk driver writes to a file named after the device
  void SetUp() override {
    soundReset();
    setEnvironment("SDL_DISKAUDIOFILE", "/dev/null");
    // No dialog may appear on a desktop the tests happen to run on.
    clearEnvironment("DISPLAY");
    clearEnvironment("WAYLAND_DISPLAY");
    setEnvironment("SDL_VIDEODRIVER", "dummy");
  }
  void TearDown() override {
    soundReset();
    clearEnvironment("ZUNK_SOUND_SETUP");
    clearEnvironment("SDL_AUDIODRIVER");
  }
};

TEST_P(SoundSetup, AnswerChoosesTheDriver) {
  const Answer& c = GetParam();
  if (c.answer) setEnvironment("ZUNK_SOUND_SETUP", c.answer);
  else clearEnvironment("ZUNK_SOUND_SETUP");
  setEnvironment("SDL_AUDIODRIVER", c.audioDriver);
  if (c.offline) soundUseOfflineDriver(22050);

  captureStderr();
  MIDASstartup();
  const bool configured = MIDASconfig();
  if (configured) MIDASinit();
  const std::string said = capturedStderr();

  EXPECT_EQ(configured, c.configured);
  if (!configured) return;
  EXPECT_EQ(soundActiveDriver(), c.driver);
  EXPECT_EQ(MIDASgetOption(MIDAS_OPTION_MIXRATE), c.offline ? 22050 : 44100);
  EXPECT_EQ(MIDASgetOption(MIDAS_OPTION_DEVICEFRAMES), pullOf(c.driver));
  EXPECT_EQ(MIDASgetOption(2), 0);
  if (c.said) {
    EXPECT_EQ(lines(said), c.lines) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  } else {
    EXPECT_EQ(lines(said), 0) << said;
  }
  // Whatever was chosen plays: the background starts and stops, the layer closes.
  if (c.driver != SoundDriverKind::Offline) {
    EXPECT_TRUE(MIDASstartBackgroundPlay(0));
  }
  EXPECT_EQ(MIDASstopBackgroundPlay(), c.driver != SoundDriverKind::Offline);
  EXPECT_TRUE(MIDASclose());
  EXPECT_EQ(soundActiveDriver(), SoundDriverKind::None);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SoundSetup,
    ::testing::Values(
        Answer{"default", "disk", false, true, SoundDriverKind::Device, nullptr},
        Answer{"device:System audio output", "disk", false, true, SoundDriverKind::Device, nullptr},
        Answer{"nosound", "disk", false, true, SoundDriverKind::NoSound, nullptr},
        Answer{"cancel", "disk", false, false, SoundDriverKind::None, nullptr},
        // The disk driver takes the device's name for its file's: one that cannot be written.
        Answer{"device:/no/such/folder/speakers", "disk", false, true, SoundDriverKind::NoSound,
              "cannot open the sound device /no/such/folder/speakers"},
        Answer{"default", "no-such-audio-driver", false, true, SoundDriverKind::NoSound, "playing without sound"},
        // With SDL's dummy video driver there is no screen for the dialog: the default device.
        Answer{nullptr, "disk", false, true, SoundDriverKind::Device, "using the default sound device"},
        Answer{"sideways", "disk", false, true, SoundDriverKind::Device, "using the default sound device", 2},
        Answer{nullptr, "disk", true, true, SoundDriverKind::Offline, nullptr},
        Answer{"nosound", "disk", true, true, SoundDriverKind::Offline, nullptr},
        Answer{"cancel", "disk", true, false, SoundDriverKind::None, nullptr}));

// The dialog's buttons in the order shown: the remembered choice first, with Return on it; else the
// devices as listed, No sound, Cancel, with Return on the first device.
struct Buttons {
  const char* remembered;
  int deviceCount;
  const char* expected;  // labels in order; * marks the one Return presses
};

std::string shown(const SetupButton* buttons, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ", ";
    text += buttons[i].label;
    if (buttons[i].returnKey) text += "*";
  }
  return text;
}

class SetupButtons : public ::testing::TestWithParam<Buttons> {};

TEST_P(SetupButtons, RememberedChoiceComesFirst) {
  const Buttons& c = GetParam();
  const char* devices[] = {"Speakers", "Headphones", "HDMI", "d4", "d5", "d6", "d7", "d8", "d9"};
  SetupButton buttons[setupButtonLimit];
  const int count = setupDialogButtons(devices, c.deviceCount, c.remembered, buttons);
  EXPECT_EQ(shown(buttons, count), c.expected) << c.remembered;
  // Each button answers what its label says.
  for (int i = 0; i < count; ++i) {
    const std::string label = buttons[i].label;
    if (label == "No sound") EXPECT_EQ(buttons[i].answer, SetupAnswer::NoSound);
    else if (label == "Cancel") EXPECT_EQ(buttons[i].answer, SetupAnswer::Cancel);
    else EXPECT_EQ(devices[buttons[i].device], label);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SetupButtons,
    ::testing::Values(
        Buttons{"", 3, "Speakers*, Headphones, HDMI, No sound, Cancel"},
        Buttons{"device:Headphones", 3, "Headphones*, Speakers, HDMI, No sound, Cancel"},
        Buttons{"device:HDMI", 3, "HDMI*, Speakers, Headphones, No sound, Cancel"},
        Buttons{"nosound", 3, "No sound*, Speakers, Headphones, HDMI, Cancel"},
        Buttons{"nosound", 0, "No sound*, Cancel"},
        Buttons{"", 0, "No sound*, Cancel"},
        // A device that is gone, or words that are no choice, leave the dialog as it is.
        Buttons{"device:USB headset", 3, "Speakers*, Headphones, HDMI, No sound, Cancel"},
        Buttons{"device:", 3, "Speakers*, Headphones, HDMI, No sound, Cancel"},
        Buttons{"Headphones", 3, "Speakers*, Headphones, HDMI, No sound, Cancel"},
        Buttons{"cancel", 1, "Speakers*, No sound, Cancel"},
        // Eight devices at most are shown; a ninth remembered is not there to put first.
        Buttons{"device:d9", 9, "Speakers*, Headphones, HDMI, d4, d5, d6, d7, d8, No sound, Cancel"},
        Buttons{"device:d8", 9, "d8*, Speakers, Headphones, HDMI, d4, d5, d6, d7, No sound, Cancel"}));

}  // namespace

// The set-up's answers that need no dialog: the choice record and ZUNK_SOUND_SETUP. Every build's
// dialog (an SDL message box, the browser page's overlay) answers through these.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sound/setup_dialog.h"

namespace {

char givenAnswer[256];  // the command line's answer, which wins over the environment's

}  // namespace

void soundAnswerSetup(const char* answer) {
  std::snprintf(givenAnswer, sizeof givenAnswer, "%s", answer ? answer : "");
}

SetupChoice setupChoice(SetupAnswer answer, const char* deviceName) {
  SetupChoice choice;
  choice.answer = answer;
  std::snprintf(choice.deviceName, sizeof choice.deviceName, "%s", deviceName);
  return choice;
}

SetupChoice setupAnswerFromEnvironment(bool* asked) {
  *asked = true;
  const char* answer = givenAnswer[0] != '\0' ? givenAnswer : std::getenv("ZUNK_SOUND_SETUP");
  if (answer && std::strcmp(answer, "default") == 0) return setupChoice(SetupAnswer::Device);
  if (answer && std::strcmp(answer, "nosound") == 0) return setupChoice(SetupAnswer::NoSound);
  if (answer && std::strcmp(answer, "cancel") == 0) return setupChoice(SetupAnswer::Cancel);
  if (answer && std::strncmp(answer, "device:", 7) == 0) return setupChoice(SetupAnswer::Device, answer + 7);
  if (answer && *answer) {
    std::fprintf(stderr, "zunk: ZUNK_SOUND_SETUP=%s is not default, nosound, cancel or device:NAME; asking\n", answer);
  }
  *asked = false;
  return {};
}

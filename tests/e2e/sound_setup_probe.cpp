// Runs the sound layer's set-up as the player does and prints what was chosen, for the dialog test.
#include <cstdio>

#include "platform/sound.h"
#include "platform/sound_control.h"

int main() {
  MIDASstartup();
  if (!MIDASconfig()) {
    std::printf("configured=0\n");
    return 0;
  }
  MIDASinit();
  const char* names[] = {"none", "device", "nosound", "offline"};
  std::printf("configured=1 driver=%s rate=%d\n", names[static_cast<int>(soundActiveDriver())],
              MIDASgetOption(MIDAS_OPTION_MIXRATE));
  MIDASclose();
  return 0;
}

// zunk_skin_art: draws the seven pictures of the demo disk's skin and writes them as PNG files
// named by role into one folder, ready for the skin builder.
//
//   zunk_skin_art OUTDIR REGULAR_FONT BOLD_FONT

#include <cstdio>
#include <exception>
#include <string>

#include "common/picture.h"
#include "skin/background_art.h"
#include "skin/controls_art.h"
#include "skin/tonearm_art.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zunk_skin_art OUTDIR REGULAR_FONT BOLD_FONT\n");
    return 2;
  }
  const std::string dir = argv[1];
  try {
    writePng(paintBackground(argv[2], argv[3]), dir + "/background.png");
    writePng(paintTonearm(), dir + "/tonearm.png");
    writePng(paintKnob(), dir + "/knob.png");
    writePng(paintArrow(ArrowSide::Right, false), dir + "/right-arrow-off.png");
    writePng(paintArrow(ArrowSide::Right, true), dir + "/right-arrow-on.png");
    writePng(paintArrow(ArrowSide::Left, false), dir + "/left-arrow-off.png");
    writePng(paintArrow(ArrowSide::Left, true), dir + "/left-arrow-on.png");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zunk_skin_art: %s\n", e.what());
    return 1;
  }
  return 0;
}

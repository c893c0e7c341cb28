// zunk_label: draws a package's record label as a 256 × 256 PNG.
//
//   zunk_label --name NAME --subtitle TEXT --paper RRGGBB --ink RRGGBB
//              --font REGULAR.ttf --bold-font BOLD.ttf --out LABEL.png

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>

#include "common/picture.h"
#include "label/label_art.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: zunk_label --name NAME --subtitle TEXT --paper RRGGBB --ink RRGGBB\n"
               "                  --font REGULAR.ttf --bold-font BOLD.ttf --out LABEL.png\n");
}

// Leaves color untouched when it returns false. FF8000 becomes the number 0xFF8000, while 12G456
// stops strtoul at the G, so end does not reach the terminator and the text is refused.
bool parseHex(const std::string& text, Color& color) {
  if (text.size() != 6) return false;
  char* end = nullptr;
  unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (*end != '\0') return false;
  color = colorFromHex(static_cast<uint32_t>(value));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; ++i) {
    std::string key = argv[i];
    if (key == "--help") {
      usage();
      return 0;
    }
    // A key needs a value after it, so --out as the last argument ends here with status 2.
    if (key.rfind("--", 0) != 0 || i + 1 >= argc) {
      usage();
      return 2;
    }
    // The increment consumes the value, which may therefore begin with two dashes itself; a
    // repeated key keeps its last value.
    options[key.substr(2)] = argv[++i];
  }
  // This has to run before the lookups below, because operator[] would quietly create an empty
  // entry for an absent key.
  for (const char* required : {"name", "subtitle", "paper", "ink", "font", "bold-font", "out"}) {
    if (!options.count(required)) {
      std::fprintf(stderr, "zunk_label: --%s is missing\n", required);
      usage();
      return 2;
    }
  }
  LabelDesign design;
  design.name = options["name"];
  design.subtitle = options["subtitle"];
  design.fontPath = options["font"];
  design.boldFontPath = options["bold-font"];
  if (!parseHex(options["paper"], design.paper) || !parseHex(options["ink"], design.ink)) {
    std::fprintf(stderr, "zunk_label: colours are six hex digits, RRGGBB\n");
    return 2;
  }
  // Failures while drawing or writing give status 1, apart from the 2 of a bad command line.
  try {
    writePng(paintLabel(design), options["out"]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zunk_label: %s: %s\n", options["out"].c_str(), e.what());
    return 1;
  }
  return 0;
}

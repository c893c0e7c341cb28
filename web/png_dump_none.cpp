// The browser build has no libpng: a failing render test there says so instead of leaving a picture.
#include "support/png_dump.h"

bool writePng(const std::string&, const std::uint32_t*, int, int, int) { return false; }

std::string dumpFramePng(const std::string&, const std::uint32_t*, int, int, int) { return ""; }

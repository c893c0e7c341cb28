/*
 * Settles on one whole window scale by trying the desktop's hints in turn; the first usable one
 * decides, clamped to the allowed range.
 */
#include "platform/display_scale.h"

#include <cstdlib>
#include <cstring>

namespace {

std::int32_t clampScale(double n) {
  // Negated so that NaN, which fails the comparison, gives 1 and never reaches the cast.
  if (!(n >= 1.0)) return 1;  // below 1, or not a number
  if (n >= displayScaleLargest) return displayScaleLargest;
  return static_cast<std::int32_t>(n);
}

// A positive number that is the whole text; 0 for anything else.
double numberFrom(const char* text) {
  if (!text || !*text) return 0.0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end && *end == '\0' && value > 0.0 ? value : 0.0;
}

}  // namespace

std::int32_t displayScale(const DesktopHints& hints) {
  if (hints.compositorScale >= 1) {
    // With scale 2 and 1440 points, 1440 / 600 gives 2, so the result is 4.
    const std::int32_t fits = hints.screenHeight / 600 > 1 ? hints.screenHeight / 600 : 1;
    return clampScale(static_cast<double>(hints.compositorScale) * fits);
  }
  // A value of 0.5 still decides: it clamps to 1 and the later hints are not tried.
  if (const double gdk = numberFrom(hints.gdkScale); gdk > 0.0) return clampScale(gdk);
  if (const double qt = numberFrom(hints.qtScaleFactor); qt > 0.0) return clampScale(qt);
  if (hints.xftDpi >= 144.0) return 2;
  return clampScale(hints.screenHeight / 600);
}

double xftDpiFromResources(const char* resources) {
  if (!resources) return 0.0;
  constexpr const char* name = "Xft.dpi:";
  for (const char* line = resources; *line; ) {
    // Compared only at line starts, so a longer name ending in this one does not match.
    if (std::strncmp(line, name, std::strlen(name)) == 0) {
      const double dpi = std::strtod(line + std::strlen(name), nullptr);
      return dpi > 0.0 ? dpi : 0.0;
    }
    const char* next = std::strchr(line, '\n');
    if (!next) break;
    line = next + 1;
  }
  return 0.0;
}

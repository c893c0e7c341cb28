// How many screen pixels the window gives each frame pixel when the user leaves it to the player:
// the desktop's own scale where it names one, otherwise the largest whole scale whose window takes
// at most half the screen's height. Portable and pure: the backend gathers the hints.
//
//   DesktopHints hints{getenv("GDK_SCALE"), getenv("QT_SCALE_FACTOR"), xftDpiFromResources(rm), height, 0};
//   std::int32_t n = displayScale(hints);            // 1 to 8
#pragma once

#include <cstdint>

constexpr std::int32_t displayScaleLargest = 8;

struct DesktopHints {
  const char* gdkScale = nullptr;       // GDK_SCALE: a whole number
  const char* qtScaleFactor = nullptr;  // QT_SCALE_FACTOR: a number, perhaps with a fraction
  double xftDpi = 0.0;                  // Xft.dpi of the X resources (Windows: the display's DPI); 0 when unset
  std::int32_t screenHeight = 0;        // of the screen the window opens on, in the desktop's points
  std::int32_t compositorScale = 0;     // a Wayland output's scale; 0 on X11
};

// On X11, in this order: GDK_SCALE, QT_SCALE_FACTOR (truncated: the window never outgrows what the
// desktop asks), Xft.dpi of 144 or more gives 2; otherwise screen height / 600 truncated. Under a
// Wayland compositor (compositorScale 1 or more) the compositor's scale alone, times what fits its
// desktop of points (height / 600, at least 1): X11's hints are not the compositor's. Always 1 to 8.
std::int32_t displayScale(const DesktopHints& hints);

// The Xft.dpi value of an X resource string ("Xft.dpi:\t144\n..."); 0 when it holds none.
double xftDpiFromResources(const char* resources);

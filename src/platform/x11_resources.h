// What the X server's resource database says about the desktop, for the window layer's choice of
// scale. Kept apart so that Xlib's macros meet no other code; without X11 it answers "unset".
#pragma once

// Xft.dpi of the X display named by DISPLAY; 0 when it is unset or there is no X display.
double x11XftDpi();

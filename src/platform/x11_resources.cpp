/*
 * Opens a short-lived X connection per call; the resource string belongs to it, so parsing comes
 * before closing.
 */
#include "platform/x11_resources.h"

#include "platform/display_scale.h"

#if defined(ZUNK_HAVE_X11)
#include <X11/Xlib.h>

double x11XftDpi() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0.0;
  const double dpi = xftDpiFromResources(XResourceManagerString(display));
  XCloseDisplay(display);
  return dpi;
}
#else
double x11XftDpi() { return 0.0; }
#endif

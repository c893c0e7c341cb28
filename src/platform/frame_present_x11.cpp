#include "platform/frame_present_x11.h"

#if defined(ZUNK_HAVE_XRENDER)
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace {

struct Presenter {
  Display* display = nullptr;
  Window window = 0;
  Pixmap frame = 0;  // 400 x 300, what the window shows before enlargement
  Picture source = 0, target = 0;
  GC gc = nullptr, windowGc = nullptr;
  XImage* image = nullptr;  // the frame's shared-memory image, or a plain one without MIT-SHM
  XShmSegmentInfo segment{};
  bool shared = false;
  std::int32_t scale = 1;
};
Presenter presenter;
// Kept outside the image so that a plain (not shared) image's data is never malloc'd per frame.
std::uint32_t plainPixels[400 * 300];

bool isTrueColour24(const Visual* visual, int depth) {
  return depth == 24 && visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00 &&
         visual->blue_mask == 0x0000FF;
}

bool makeSharedImage(Visual* visual) {
  if (!XShmQueryExtension(presenter.display)) return false;
  presenter.image = XShmCreateImage(presenter.display, visual, 24, ZPixmap, nullptr, &presenter.segment, 400, 300);
  if (!presenter.image) return false;
  presenter.segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(presenter.image->bytes_per_line) * 300,
                                   IPC_CREAT | 0600);
  if (presenter.segment.shmid < 0) {
    XDestroyImage(presenter.image);
    presenter.image = nullptr;
    return false;
  }
  presenter.segment.shmaddr = presenter.image->data = static_cast<char*>(shmat(presenter.segment.shmid, nullptr, 0));
  presenter.segment.readOnly = True;
  // Marked for removal at once: the segment goes when the player and the server have let it go,
  // however the player ends.
  const bool attached = presenter.segment.shmaddr != reinterpret_cast<char*>(-1) &&
                        XShmAttach(presenter.display, &presenter.segment);
  XSync(presenter.display, False);
  shmctl(presenter.segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (presenter.segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(presenter.segment.shmaddr);
    presenter.image->data = nullptr;
    XDestroyImage(presenter.image);
    presenter.image = nullptr;
    return false;
  }
  return true;
}

}  // namespace

bool x11PresenterOpen(SDL_Window* sdlWindow, std::int32_t scale) {
  x11PresenterClose();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* d = info.info.x11.display;
  const Window window = info.info.x11.window;
  int eventBase = 0, errorBase = 0;
  XWindowAttributes attributes;
  if (!d || !XRenderQueryExtension(d, &eventBase, &errorBase) || !XGetWindowAttributes(d, window, &attributes) ||
      !isTrueColour24(attributes.visual, attributes.depth))
    return false;
  XRenderPictFormat* windowFormat = XRenderFindVisualFormat(d, attributes.visual);
  XRenderPictFormat* frameFormat = XRenderFindStandardFormat(d, PictStandardRGB24);
  if (!windowFormat || !frameFormat) return false;
  presenter.display = d;
  presenter.window = window;
  presenter.scale = scale;
  presenter.shared = makeSharedImage(attributes.visual);
  if (!presenter.shared) {
    presenter.image = XCreateImage(d, attributes.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(plainPixels), 400,
                                   300, 32, 400 * 4);
    if (!presenter.image) {
      presenter = Presenter{};
      return false;
    }
  }
  presenter.frame = XCreatePixmap(d, window, 400, 300, 24);
  presenter.gc = XCreateGC(d, presenter.frame, 0, nullptr);
  presenter.windowGc = XCreateGC(d, window, 0, nullptr);
  presenter.source = XRenderCreatePicture(d, presenter.frame, frameFormat, 0, nullptr);
  presenter.target = XRenderCreatePicture(d, window, windowFormat, 0, nullptr);
  // Window pixel (x, y) shows frame pixel (x / N, y / N): the transform maps the window's pixel
  // centres into the frame, and the nearest filter takes the pixel they fall in.
  const XFixed one = XDoubleToFixed(1.0), inverse = XDoubleToFixed(1.0 / scale);
  XTransform transform{{{inverse, 0, 0}, {0, inverse, 0}, {0, 0, one}}};
  XRenderSetPictureTransform(d, presenter.source, &transform);
  XRenderSetPictureFilter(d, presenter.source, FilterNearest, nullptr, 0);
  return true;
}

bool x11PresenterShow(const std::uint32_t* frame, const FrameRect* rects, std::int32_t count) {
  if (!presenter.display) return false;
  const std::int32_t n = presenter.scale;
  auto* pixels = reinterpret_cast<std::uint8_t*>(presenter.image->data);
  const int pitch = presenter.image->bytes_per_line;
  for (std::int32_t i = 0; i < count; ++i) {
    const FrameRect& r = rects[i];
    for (std::int32_t y = r.top; y < r.top + r.height; ++y)
      std::memcpy(pixels + y * pitch + r.left * 4, frame + y * 400 + r.left, static_cast<std::size_t>(r.width) * 4);
    if (n == 1) {
      // Nothing to enlarge: straight into the window, one copy in the server instead of two.
      if (presenter.shared)
        XShmPutImage(presenter.display, presenter.window, presenter.windowGc, presenter.image, r.left, r.top,
                     r.left, r.top, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height), False);
      else
        XPutImage(presenter.display, presenter.window, presenter.windowGc, presenter.image, r.left, r.top,
                  r.left, r.top, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
      continue;
    }
    if (presenter.shared)
      XShmPutImage(presenter.display, presenter.frame, presenter.gc, presenter.image, r.left, r.top, r.left, r.top,
                   static_cast<unsigned>(r.width), static_cast<unsigned>(r.height), False);
    else
      XPutImage(presenter.display, presenter.frame, presenter.gc, presenter.image, r.left, r.top, r.left, r.top,
                static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
    XRenderComposite(presenter.display, PictOpSrc, presenter.source, None, presenter.target, r.left * n, r.top * n, 0,
                     0, r.left * n, r.top * n, static_cast<unsigned>(r.width * n),
                     static_cast<unsigned>(r.height * n));
  }
  // The shared image is written again by the next frame: the server must be done with this one.
  XSync(presenter.display, False);
  return true;
}

void x11PresenterClose() {
  if (!presenter.display) return;
  Display* d = presenter.display;
  XRenderFreePicture(d, presenter.target);
  XRenderFreePicture(d, presenter.source);
  XFreeGC(d, presenter.gc);
  XFreeGC(d, presenter.windowGc);
  XFreePixmap(d, presenter.frame);
  if (presenter.shared) {
    XShmDetach(d, &presenter.segment);
    XSync(d, False);
    shmdt(presenter.segment.shmaddr);
  }
  presenter.image->data = nullptr;  // the shared segment or plainPixels, neither malloc'd
  XDestroyImage(presenter.image);
  presenter = Presenter{};
}
#else
bool x11PresenterOpen(SDL_Window*, std::int32_t) { return false; }
bool x11PresenterShow(const std::uint32_t*, const FrameRect*, std::int32_t) {
  return false;
}
void x11PresenterClose() {}
#endif

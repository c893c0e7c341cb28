#include "platform/frame_present_sdl.h"

#include <cstring>
#include <initializer_list>

#include "platform/frame_changes.h"
#include "platform/frame_present_x11.h"
#include "platform/frame_scale.h"
#include "platform/wayland_frames.h"

namespace {

// Never destroyed: 480 KB of the frame last shown, kept off the stack and out of every frame's work.
FrameChanges& changes = *new FrameChanges;
enum class Way { Undecided, XRender, Surface, Renderer };
Way way = Way::Undecided;
bool throughRenderer = false;
SDL_Surface* lastSurface = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
SDL_Rect sdlRects[frameChangesMostRects];

// Whether the renderer's OpenGL is Mesa's software rasterizer (its context is current once the
// renderer is made). Its EGL on Wayland holds the compositor's pace differently (wayland_frames.h).
bool drawsInSoftware() {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int glRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(glRenderer) : nullptr;
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(text, software)) return true;
  return false;
}

bool presentOnSurface(SDL_Window* window, const std::uint32_t* frame, std::int32_t left, std::int32_t top,
                      std::int32_t scale) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->format->BytesPerPixel != 4) return false;
  // A new surface (the first, or after the window system dropped the old one) holds nothing yet.
  if (surface != lastSurface) {
    frameChangesForget(changes);
    lastSurface = surface;
  }
  // Whole frame pixels that fit the surface.
  const std::int32_t rows = surface->h / scale - top < 300 ? surface->h / scale - top : 300;
  const std::int32_t columns = surface->w / scale - left < 400 ? surface->w / scale - left : 400;
  if (rows <= 0 || columns <= 0) return false;
  const std::int32_t n = frameChangesFind(changes, frame);
  std::int32_t sent = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const FrameRect& r = changes.rects[i];
    const std::int32_t width = r.left + r.width > columns ? columns - r.left : r.width;
    const std::int32_t height = r.top + r.height > rows ? rows - r.top : r.height;
    if (width <= 0 || height <= 0) continue;
    auto* destination = static_cast<std::uint8_t*>(surface->pixels) + (top + r.top) * scale * surface->pitch +
                        (left + r.left) * scale * 4;
    enlargeFrame(frame + r.top * 400 + r.left, width, height, scale, destination, surface->pitch);
    sdlRects[sent++] = SDL_Rect{(left + r.left) * scale, (top + r.top) * scale, width * scale, height * scale};
  }
  return sent == 0 || SDL_UpdateWindowSurfaceRects(window, sdlRects, sent) == 0;
}

bool presentWithRenderer(SDL_Window* window, const std::uint32_t* frame, std::int32_t left, std::int32_t top,
                         std::int32_t scale) {
  if (!renderer) {
    // No vertical sync: the main loop paces itself and must never block in a present, least of all
    // for a surface the compositor does not show.
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return false;
    waylandFramesDrawnInSoftware(drawsInSoftware());
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 400, 300);
    if (!texture) {
      framePresentRelease();
      return false;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    frameChangesForget(changes);
  }
  // A Wayland compositor that has not taken the last frame yet holds its buffers: the next commit
  // could wait for one for ever. The frame is skipped; the next one brings its changes.
  if (waylandFramesWaiting()) return false;
  const std::int32_t n = frameChangesFind(changes, frame);
  if (n == 0) return true;
  // One upload of the rectangle around every change: a texture takes one region at a time.
  SDL_Rect around{changes.rects[0].left, changes.rects[0].top, changes.rects[0].width, changes.rects[0].height};
  for (std::int32_t i = 1; i < n; ++i) {
    const SDL_Rect r{changes.rects[i].left, changes.rects[i].top, changes.rects[i].width, changes.rects[i].height};
    SDL_UnionRect(&around, &r, &around);
  }
  if (SDL_UpdateTexture(texture, &around, frame + around.y * 400 + around.x, 400 * 4) != 0) return false;
  // The back buffer holds nothing defined after a swap: the whole frame is drawn each time, by the
  // renderer, and the rest of the window (a point size that rounds up) is cleared.
  int width = 0, height = 0;
  const SDL_Rect target{left * scale, top * scale, 400 * scale, 300 * scale};
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width > target.x + target.w ||
      height > target.y + target.h || target.x > 0 || target.y > 0) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  if (SDL_RenderCopy(renderer, texture, nullptr, &target) != 0) return false;
  waylandFramesAsk(window);
  SDL_RenderPresent(renderer);
  return true;
}

bool presentWithXRender(const std::uint32_t* frame) {
  const std::int32_t n = frameChangesFind(changes, frame);
  return n == 0 || x11PresenterShow(frame, changes.rects, n);
}

}  // namespace

void framePresentUseRenderer(bool useRenderer) {
  throughRenderer = useRenderer;
  way = Way::Undecided;
}

bool framePresent(SDL_Window* window, const std::uint32_t* frame, std::int32_t left, std::int32_t top,
                  std::int32_t scale) {
  if (!window) return false;
  if (way == Way::Undecided) {
    frameChangesForget(changes);
    if (throughRenderer)
      way = Way::Renderer;
    else
      way = left == 0 && top == 0 && x11PresenterOpen(window, scale) ? Way::XRender : Way::Surface;
  }
  bool shown = false;
  switch (way) {
    case Way::XRender: shown = presentWithXRender(frame); break;
    case Way::Renderer: shown = presentWithRenderer(window, frame, left, top, scale); break;
    default: shown = presentOnSurface(window, frame, left, top, scale); break;
  }
  if (!shown) frameChangesForget(changes);
  return shown;
}

void framePresentForget() { frameChangesForget(changes); }

void framePresentRelease() {
  x11PresenterClose();
  way = Way::Undecided;
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  texture = nullptr;
  renderer = nullptr;
  lastSurface = nullptr;
  frameChangesForget(changes);
}

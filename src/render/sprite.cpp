/*
 * Draws a picture as a rotated quad or as a keyed, clipped copy, as its mode says. The pixels are
 * filled from outside after construction. findTexelBox must follow that filling, since draw uses
 * the noted box for as long as colorKey stays the one it was found with.
 */
#include "render/sprite.h"

#include "render/frame_buffer.h"
#include "render/rotated_quad.h"

// new[] leaves the pixels unset, so they must be filled before the first draw.
Sprite::Sprite(std::uint32_t* frame, std::int32_t mode, std::int32_t width, std::int32_t height)
    : frame(frame),
      pixels(new std::uint32_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]),
      mode(mode),
      width(width),
      height(height) {}

void Sprite::draw() {
  if (mode == Rotated) {
    drawRotatedQuad(frameTarget(frame), pixels.get(), x, y, radius, pivotX, pivotY, angle, colorKey,
                    colorKey == texelBoxKey ? texelBox : wholePicture);
    return;
  }
  // Integer halving, then truncation toward zero of the float difference: x = -3.5, width 20
  // gives left = -13.
  const int left = static_cast<int>(x - static_cast<float>(width / 2));
  const int top = static_cast<int>(y - static_cast<float>(height / 2));
  blit(frame, pixels.get(), left, top, width, height, colorKey);
}

void Sprite::findTexelBox() {
  if (mode != Rotated || width != 256 || height != 256) return;
  texelBox = texelBoxOf(pixels.get(), colorKey);
  texelBoxKey = colorKey;
}

void Sprite::blit(std::uint32_t* target, const std::uint32_t* source, int left, int top, int width,
                  int height, std::uint32_t key) {
  if (width < 1 || height < 1) return;
  // Clipping shrinks width, but the source rows keep their full length, so the pitch is saved
  // first.
  const int sourcePitch = width;
  if (top >= frameHeight) return;
  if (top < 0) {
    if (-top >= height) return;
    // With top = -5 and height 20, five source rows are skipped and 15 remain, drawn from row 0.
    source += static_cast<std::ptrdiff_t>(-top) * sourcePitch;
    height += top;
    top = 0;
  }
  if (top + height > frameHeight) height = frameHeight - top;
  if (left >= frameWidth) return;
  if (left < 0) {
    if (-left >= width) return;
    source += -left;
    width += left;
    left = 0;
  }
  if (left + width > frameWidth) width = frameWidth - left;

  std::uint32_t* row = target + static_cast<std::ptrdiff_t>(top) * frameWidth + left;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const std::uint32_t pixel = source[c];
      if (pixel != key) row[c] = pixel;
    }
    source += sourcePitch;
    row += frameWidth;
  }
}

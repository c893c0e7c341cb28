// Enlargement of the frame for a scaled window: each frame pixel becomes an N x N block of the
// same colour (nearest neighbour by whole pixels, so the picture stays as sharp as it was drawn).
//
//   enlargeFrame(frame, 400, 300, 2, surfacePixels, surfacePitch);
#pragma once

#include <cstdint>

// Writes `columns` x `rows` pixels of the 400-pixel-wide frame, each as a `scale` x `scale` block,
// into 32-bit pixels starting at `destination`, rows `pitch` bytes apart. At scale 1 it is a copy.
void enlargeFrame(const std::uint32_t* frame, std::int32_t columns, std::int32_t rows, std::int32_t scale,
                  std::uint8_t* destination, std::int32_t pitch);

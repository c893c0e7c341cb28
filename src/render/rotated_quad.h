// Rotated quads: a 256 x 256 texture drawn as a scaled square turned about a pivot.
//
//   drawRotatedQuad(texture, x, y, radius, pivotX, pivotY, angle, colorKey);
//
// The square is split into the clockwise triangles (A, B, C) and (C, D, A); each is rejected,
// given its texture gradients, clipped to the 400 x 300 window if needed and handed to fillPolygon
// (rasterizer.h) in 16.16 fixed point. Draws into the render target (frame_buffer.h).
#pragma once

#include <cstdint>

void drawRotatedQuad(const std::uint32_t* texture, float x, float y, float radius, float pivotX,
                     float pivotY, float angle, std::uint32_t colorKey);

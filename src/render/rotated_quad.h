// Rotated quads: a 256 x 256 texture drawn as a scaled square turned about a pivot.
//
//   drawRotatedQuad(target, texture, x, y, radius, pivotX, pivotY, angle, colorKey);
//
// The square is split into the clockwise triangles (A, B, C) and (C, D, A); each is rejected,
// given its texture gradients, clipped to the 400 x 300 window if needed and handed to fillPolygon
// (rasterizer.h) in 16.16 fixed point. Draws into the render target it is given (frame_buffer.h).
//
// Placements are single-precision floats with double-precision intermediates, and every conversion
// to an integer truncates toward zero and keeps the low 32 bits, so the output is exact to the pixel.
//
// Operations, in the order a caller meets them:
//   drawRotatedQuad        the square's corners, then its two triangles
//   drawTexturedTriangle   rejection, gradients, clipping if needed, and the fill of one triangle
//   computeOutcode         where a vertex lies against the clip window
//   clipPolygon            a triangle clipped to the window, one window edge at a time
//   toFixed                a float in 16.16
//
// All working storage is static: nothing is allocated and nothing is re-entrant.
#pragma once

#include <cstdint>

#include "render/frame_buffer.h"
#include "render/rasterizer.h"

struct ClipVertex {
  float x;
  float y;
  float u;
  float v;
  std::int32_t outcode;
};

// Outcode bits; a vertex exactly on a window edge is inside.
constexpr std::int32_t outsideTop = 1;     // y < 0
constexpr std::int32_t outsideBottom = 2;  // y > 300
constexpr std::int32_t outsideLeft = 4;    // x < 0
constexpr std::int32_t outsideRight = 8;   // x > 400

// `radius` is half the square's edge; (pivotX, pivotY), in the square's own -1..+1 coordinates,
// lands on (x, y); a positive angle (radians) turns the square clockwise on screen. `box` holds the
// texture's texels that are not colorKey (texelBoxOf in rasterizer.h), or the whole picture.
void drawRotatedQuad(RenderTarget target, const std::uint32_t* texture, float x, float y, float radius, float pivotX,
                     float pivotY, float angle, std::uint32_t colorKey, const TexelBox& box = wholePicture);

// Draws the triangle of three vertices with x, y, u, v set; their outcodes are overwritten.
void drawTexturedTriangle(RenderTarget target, ClipVertex* vertices, const std::uint32_t* texture, std::uint32_t colorKey,
                          const TexelBox& box = wholePicture);

std::int32_t computeOutcode(const ClipVertex& vertex);

// Clips the triangle of three vertices, outcodes set, to the window. Returns the number of vertices
// of the clipped polygon (0 when nothing is left) and points `polygon` at the list that holds them,
// in the triangle's order; the list lives in static storage until the next call.
int clipPolygon(const ClipVertex* triangle, const ClipVertex* const*& polygon);

// value x 65536, truncated toward zero and taken modulo 2^32; infinities and NaN give 0.
std::int32_t toFixed(float value);

// The span rasterizer: fills one convex polygon, in 16.16 fixed point, with texels of a 256 x 256
// picture, into the render target it is given (frame_buffer.h).
//
//   fillPolygon(target, vertices, count, texture, dudx, dvdx, colorKey);
//
// The polygon comes clockwise on screen, already clipped to the 400 x 300 window (rotated_quad.h).
// Row r is filled when top.y <= r < bottom.y and column k when left x <= k < right x, so two
// polygons sharing an edge neither overlap nor leave a gap along it. Texture coordinates are
// walked down the left side and stepped across a row by the constant gradients dudx and dvdx;
// the picture repeats every 256 texels, and texels equal to colorKey are not drawn.
//
// A fill may be told the box of the picture's texels that are not the key (texelBoxOf): the pixels
// of a row whose texels fall outside it are then not visited at all, which leaves the same pixels
// and saves most of the work for a picture that is mostly key, such as the tonearm.
//
// Operations, in the order a fill uses them:
//   fillPolygon        the whole fill; nothing drawn for a counter-clockwise or flat polygon
//   advanceLeftEdge    move the left walker back to its next edge and prestep it to its first row
//   advanceRightEdge   the same for the right walker, forward through the vertices
//   drawSpan           one row's run of pixels with the fill's gradients and key
//   texelBoxOf         the box of a picture's texels that are not its key, found once per picture
//
//   useSpanLoop        choose the portable span loop or a vector one (all give the same pixels)
//
// All working state is static (polygonFill below): nothing is allocated and nothing is re-entrant.
#pragma once

#include <cstdint>

#include "render/frame_buffer.h"

struct FixedVertex {
  std::int32_t x;
  std::int32_t y;
  std::int32_t u;
  std::int32_t v;
};

// Columns (u) and rows (v) of a 256 x 256 picture, inclusive; first > last when there are none.
struct TexelBox {
  std::int32_t firstColumn = 0;
  std::int32_t lastColumn = 255;
  std::int32_t firstRow = 0;
  std::int32_t lastRow = 255;
};

constexpr TexelBox wholePicture{};

// The smallest box holding every texel of the picture that is not `key`.
TexelBox texelBoxOf(const std::uint32_t* texture, std::uint32_t key);

// One side of the polygon while it is filled. The right walker only uses x and dx.
struct EdgeWalker {
  int current;        // index of the vertex at the lower end of the current edge
  std::int32_t rows;  // rows of the current edge still to be filled
  std::int32_t x;
  std::int32_t dx;
  std::int32_t u;
  std::int32_t du;
  std::int32_t v;
  std::int32_t dv;
};

// The fill in progress. fillPolygon sets it up; the advance operations and drawSpan read it.
struct PolygonFill {
  const FixedVertex* vertices;
  int count;
  int bottom;  // index of the bottom vertex, where both walkers end
  EdgeWalker left;
  EdgeWalker right;
  const std::uint32_t* texture;
  std::int32_t dudx;
  std::int32_t dvdx;
  std::uint32_t colorKey;
};

extern PolygonFill polygonFill;

void fillPolygon(RenderTarget target, const FixedVertex* vertices, int count, const std::uint32_t* texture,
                 std::int32_t dudx, std::int32_t dvdx, std::uint32_t colorKey, const TexelBox& box = wholePicture);

void advanceLeftEdge();
void advanceRightEdge();

// Writes count pixels from destination rightwards; u and v are the texture coordinates of the
// first pixel, and each further pixel adds polygonFill.dudx and polygonFill.dvdx.
void drawSpan(std::uint32_t* destination, int count, const std::uint32_t* texture, std::int32_t u,
              std::int32_t v);

// The span loop drawSpan runs. The fastest the processor offers is chosen at start-up; every kind
// gives the same pixels, which the tests check by choosing each in turn. Returns false, changing
// nothing, when the processor lacks that kind.
enum class SpanLoopKind { Portable, Avx2, Avx512 };
bool useSpanLoop(SpanLoopKind kind);

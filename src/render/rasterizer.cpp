#include "render/rasterizer.h"

#include "render/fixed.h"
#include "render/frame_buffer.h"

PolygonFill polygonFill;

namespace {

// Coordinates and gradients behave as 32-bit hardware registers: sums wrap instead of overflowing.
inline std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Quotients for a positive divisor, rounded down or up instead of toward zero.
inline std::int64_t divideDown(std::int64_t n, std::int64_t d) {
  return n / d - (n % d != 0 && n < 0);
}

inline std::int64_t divideUp(std::int64_t n, std::int64_t d) { return n / d + (n % d != 0 && n > 0); }

// One interpolated quantity of a new edge: its change per row and its value on the edge's first
// row, `pre` units below the upper end `from`.
//
// An edge of one row gets its slope from a 2.30 reciprocal of its height. When it is very flat (it
// moves 32768 or more times its height) that slope does not fit in 32 bits and the wrapped value
// would put the row's end anywhere, even outside the frame; since the slope is never stepped
// on a one-row edge, only the value on the row matters, and it is then taken exactly from the end
// points. Screen x is rounded up, so that fixedCeil of it is exactly the first column at or right of
// the true edge; texture coordinates are rounded down like every other prestep.
inline void setUpEdge(std::int32_t from, std::int32_t to, std::int32_t dy, std::int32_t rows,
                      std::int32_t reciprocal, std::int32_t pre, bool roundUp,
                      std::int32_t& value, std::int32_t& slope) {
  const std::int32_t delta = wrapSub(to, from);
  if (rows >= 2) {
    slope = fixedDiv(delta, dy);
    value = wrapAdd(from, fixedMul(pre, slope));
    return;
  }
  const std::int64_t wideSlope = (static_cast<std::int64_t>(delta) * reciprocal) >> 14;
  slope = static_cast<std::int32_t>(wideSlope);
  if (wideSlope == slope) {
    value = wrapAdd(from, fixedMul(pre, slope));
    return;
  }
  const std::int64_t travel = static_cast<std::int64_t>(pre) * delta;
  const std::int64_t moved = roundUp ? divideUp(travel, dy) : divideDown(travel, dy);
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(from + moved));
}

// Takes the walker's next edge (one step of `direction` through the vertex list, wrapping) and, if it
// covers a row, sets its slopes and prestep to the first row. The left walker also carries u and v.
template <bool withTexture>
void advanceEdge(EdgeWalker& walker, int direction) {
  const FixedVertex* vertices = polygonFill.vertices;
  const FixedVertex& p = vertices[walker.current];
  int next = walker.current + direction;
  if (next < 0) next = polygonFill.count - 1;
  if (next >= polygonFill.count) next = 0;
  walker.current = next;
  const FixedVertex& q = vertices[next];

  const std::int32_t firstRow = fixedCeil(p.y);
  walker.rows = wrapSub(fixedCeil(q.y), firstRow);
  if (walker.rows <= 0) return;

  const std::int32_t dy = wrapSub(q.y, p.y);
  const std::int32_t reciprocal = walker.rows == 1 ? 1073741824 / dy : 0;
  const std::int32_t pre = wrapSub(static_cast<std::int32_t>(static_cast<std::uint32_t>(firstRow) << 16), p.y);
  setUpEdge(p.x, q.x, dy, walker.rows, reciprocal, pre, true, walker.x, walker.dx);
  if (withTexture) {
    setUpEdge(p.u, q.u, dy, walker.rows, reciprocal, pre, false, walker.u, walker.du);
    setUpEdge(p.v, q.v, dy, walker.rows, reciprocal, pre, false, walker.v, walker.dv);
  }
}

// Moves a walker on until its edge covers a row; false when it reaches the bottom vertex first.
template <void (*advance)()>
bool startEdge(const EdgeWalker& walker) {
  do {
    if (walker.current == polygonFill.bottom) return false;
    advance();
  } while (walker.rows <= 0);
  return true;
}

}  // namespace

void advanceLeftEdge() { advanceEdge<true>(polygonFill.left, -1); }

void advanceRightEdge() { advanceEdge<false>(polygonFill.right, +1); }

void drawSpan(std::uint32_t* destination, int count, const std::uint32_t* texture, std::int32_t u,
              std::int32_t v) {
  const std::uint32_t dudx = static_cast<std::uint32_t>(polygonFill.dudx);
  const std::uint32_t dvdx = static_cast<std::uint32_t>(polygonFill.dvdx);
  const std::uint32_t key = polygonFill.colorKey;
  std::uint32_t uu = static_cast<std::uint32_t>(u);
  std::uint32_t vv = static_cast<std::uint32_t>(v);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t texel = texture[((vv >> 8) & 0xFF00u) | ((uu >> 16) & 0xFFu)];
    uu += dudx;
    vv += dvdx;
    if (texel != key) destination[i] = texel;
  }
}

void fillPolygon(const FixedVertex* vertices, int count, const std::uint32_t* texture,
                 std::int32_t dudx, std::int32_t dvdx, std::uint32_t colorKey) {
  PolygonFill& fill = polygonFill;
  fill.vertices = vertices;
  fill.count = count;
  fill.texture = texture;
  fill.dudx = dudx;
  fill.dvdx = dvdx;
  fill.colorKey = colorKey;

  int top = 0;
  int bottom = 0;
  for (int i = 1; i < count; ++i) {
    if (vertices[i].y < vertices[top].y) {
      top = i;
    } else if (vertices[i].y > vertices[bottom].y) {
      bottom = i;
    }
  }
  fill.bottom = bottom;
  fill.right.current = top;
  fill.left.current = top;
  if (!startEdge<advanceRightEdge>(fill.right)) return;
  if (!startEdge<advanceLeftEdge>(fill.left)) return;

  // Spans are kept within the frame's rows and columns whatever the vertices, so a fill never writes
  // outside the frame. A polygon inside the window never reaches these bounds, so they change none of
  // its pixels.
  for (std::int32_t row = fixedCeil(vertices[top].y); row < frameHeight; ++row) {
    std::int32_t xl = fixedCeil(fill.left.x);
    std::int32_t xr = fixedCeil(fill.right.x);
    if (xl < 0) xl = 0;
    if (xr > frameWidth) xr = frameWidth;
    if (xr > xl && row >= 0) {
      const std::int32_t pre = wrapSub(xl * 65536, fill.left.x);
      const std::int32_t u = wrapAdd(fill.left.u, fixedMul(pre, dudx));
      const std::int32_t v = wrapAdd(fill.left.v, fixedMul(pre, dvdx));
      std::uint32_t* rowPixels =
          reinterpret_cast<std::uint32_t*>(targetPixels + static_cast<std::ptrdiff_t>(row) * targetPitch);
      drawSpan(rowPixels + xl, xr - xl, texture, u, v);
    }

    if (--fill.right.rows > 0) {
      fill.right.x = wrapAdd(fill.right.x, fill.right.dx);
    } else if (!startEdge<advanceRightEdge>(fill.right)) {
      return;
    }
    if (--fill.left.rows > 0) {
      fill.left.x = wrapAdd(fill.left.x, fill.left.dx);
      fill.left.u = wrapAdd(fill.left.u, fill.left.du);
      fill.left.v = wrapAdd(fill.left.v, fill.left.dv);
    } else if (!startEdge<advanceLeftEdge>(fill.left)) {
      return;
    }
  }
}

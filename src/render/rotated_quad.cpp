/*
 * Places a square's corners, splits it into two triangles and turns each into a fixed-point
 * polygon for fillPolygon. Outcodes come first, since both the early rejection and the clipper
 * read them, and the texture gradients are taken from the whole triangle before clipping. A
 * triangle inside the window goes straight to the fill, any other through four passes that swap
 * two lists of pointers into the vertex pool. The next triangle reuses that storage, so each fill
 * must end before another starts.
 */
#include "render/rotated_quad.h"

#include <cmath>

namespace {

// The fill leaves out a polygon's right column and bottom row, so vertices at x = 400 and y = 300
// draw no further than column 399 and row 299.
constexpr float clipLeft = 0.0f;
constexpr float clipRight = 400.0f;
constexpr float clipTop = 0.0f;
constexpr float clipBottom = 300.0f;

// Clipping a triangle against four edges leaves at most 7 vertices and makes at most 8 new ones;
// each list keeps a copy of its first entry after its last, so the last vertex finds its successor.
constexpr int poolSize = 12;
constexpr int listSize = 12;

ClipVertex vertexPool[poolSize];
const ClipVertex* clipLists[2][listSize + 1];
FixedVertex fixedPolygon[listSize];
FixedVertex fixedTriangle[3];
ClipVertex quadTriangle[3];

// Truncation toward zero modulo 2^32 of any double. The direct conversion is only defined inside
// the 32-bit range, so larger values are reduced first; fmod of an integer-valued double is exact.
std::int32_t truncateToInt32(double value) {
  if (!std::isfinite(value)) return 0;
  const double whole = std::trunc(value);
  if (whole >= -2147483648.0 && whole < 2147483648.0) return static_cast<std::int32_t>(whole);
  double low = std::fmod(whole, 4294967296.0);
  // fmod keeps the sign of its dividend, so a negative remainder moves up by 2^32 before the
  // unsigned cast: -2147483649 becomes 2147483647.
  if (low < 0.0) low += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

enum class Axis { X, Y };

// The point where p -> q crosses the window edge at `edge` along `axis`, interpolated from p.
void intersect(const ClipVertex& p, const ClipVertex& q, Axis axis, float edge, ClipVertex& out) {
  const double pa = axis == Axis::X ? p.x : p.y;
  const double qa = axis == Axis::X ? q.x : q.y;
  // clipPass calls this only for a pair on opposite sides of the edge, so the divisor is not zero.
  // With p.x = -10, q.x = 30 and edge 0, t is 0.25, and y, u and v are 0.75 of p's plus 0.25 of
  // q's.
  const double t = (static_cast<double>(edge) - pa) / (qa - pa);
  const float tq = static_cast<float>(t);
  const float sp = static_cast<float>(1.0 - t);
  auto mix = [&](float a, float b) {
    return static_cast<float>(static_cast<double>(a) * sp + static_cast<double>(b) * tq);
  };
  // The clipped coordinate takes the edge's own value, as mixing could round it to just outside
  // the window.
  out.x = axis == Axis::X ? edge : mix(p.x, q.x);
  out.y = axis == Axis::Y ? edge : mix(p.y, q.y);
  out.u = mix(p.u, q.u);
  out.v = mix(p.v, q.v);
}

std::int32_t verticalOutcode(float y) {
  return (y < clipTop ? outsideTop : 0) | (y > clipBottom ? outsideBottom : 0);
}

// One Sutherland-Hodgman pass. Returns the output count, or -1 when the output would not fit in the
// fixed storage (only possible for a polygon that rounding has bent out of convexity).
int clipPass(const ClipVertex* const* input, int count, const ClipVertex** output, int& poolUsed,
             Axis axis, float edge, std::int32_t outsideBit) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const ClipVertex& p = *input[i];
    const ClipVertex& q = *input[i + 1];
    const bool pInside = (p.outcode & outsideBit) == 0;
    const bool qInside = (q.outcode & outsideBit) == 0;
    if (pInside) {
      if (n == listSize) return -1;
      output[n++] = &p;
    }
    if (pInside != qInside) {
      if (n == listSize || poolUsed == poolSize) return -1;
      ClipVertex& made = vertexPool[poolUsed++];
      intersect(p, q, axis, edge, made);
      // After an X pass the new vertex may still lie above or below the window, so the Y passes
      // need its bits; one made by a Y pass sits on the top or bottom edge, where neither is set.
      made.outcode = axis == Axis::X ? verticalOutcode(made.y) : 0;
      output[n++] = &made;
    }
  }
  if (n > 0) output[n] = output[0];
  return n;
}

}  // namespace

std::int32_t toFixed(float value) { return truncateToInt32(static_cast<double>(value) * 65536.0); }

std::int32_t computeOutcode(const ClipVertex& vertex) {
  return verticalOutcode(vertex.y) | (vertex.x < clipLeft ? outsideLeft : 0) |
         (vertex.x > clipRight ? outsideRight : 0);
}

int clipPolygon(const ClipVertex* triangle, const ClipVertex* const*& polygon) {
  for (int i = 0; i < 3; ++i) vertexPool[i] = triangle[i];
  const ClipVertex** input = clipLists[0];
  const ClipVertex** output = clipLists[1];
  for (int i = 0; i < 3; ++i) input[i] = &vertexPool[i];
  input[3] = input[0];
  int count = 3;
  int poolUsed = 3;

  struct Pass {
    Axis axis;
    float edge;
    std::int32_t outsideBit;
  };
  static constexpr Pass passes[] = {{Axis::X, clipLeft, outsideLeft},
                                    {Axis::X, clipRight, outsideRight},
                                    {Axis::Y, clipTop, outsideTop},
                                    {Axis::Y, clipBottom, outsideBottom}};
  for (const Pass& pass : passes) {
    count = clipPass(input, count, output, poolUsed, pass.axis, pass.edge, pass.outsideBit);
    // An overflow empties the list, so the remaining passes run on nothing and the triangle is not
    // drawn.
    if (count < 0) count = 0;
    const ClipVertex** done = output;
    output = input;
    input = done;
  }
  polygon = input;
  return count;
}

void drawTexturedTriangle(RenderTarget target, ClipVertex* vertices, const std::uint32_t* texture, std::uint32_t colorKey,
                          const TexelBox& box) {
  ClipVertex& a = vertices[0];
  ClipVertex& b = vertices[1];
  ClipVertex& c = vertices[2];
  a.outcode = computeOutcode(a);
  b.outcode = computeOutcode(b);
  c.outcode = computeOutcode(c);
  // A bit shared by all three vertices puts the triangle wholly beyond one edge: outcodes 4, 5 and
  // 6 share 4 and are rejected, while 4, 8 and 1 share none and go on.
  if ((a.outcode & b.outcode & c.outcode) != 0) return;

  const double y12 = static_cast<double>(b.y) - c.y;
  const double y02 = static_cast<double>(a.y) - c.y;
  // Twice the signed area; zero means the vertices lie on one line, and returns before the
  // division. For (0,0), (10,0), (10,10) with u = 0, 255, 255 it is 100, and u grows by 2550 / 100
  // = 25.5 texels per pixel.
  const double area = (static_cast<double>(a.x) - c.x) * y12 - (static_cast<double>(b.x) - c.x) * y02;
  if (area == 0.0) return;
  const double k = (1.0 / area) * 65536.0;
  const std::int32_t dudx =
      truncateToInt32(((static_cast<double>(a.u) - c.u) * y12 - (static_cast<double>(b.u) - c.u) * y02) * k);
  const std::int32_t dvdx =
      truncateToInt32(((static_cast<double>(a.v) - c.v) * y12 - (static_cast<double>(b.v) - c.v) * y02) * k);

  auto convert = [](const ClipVertex& from, FixedVertex& to) {
    to = {toFixed(from.x), toFixed(from.y), toFixed(from.u), toFixed(from.v)};
  };
  if ((a.outcode | b.outcode | c.outcode) == 0) {
    for (int i = 0; i < 3; ++i) convert(vertices[i], fixedTriangle[i]);
    fillPolygon(target, fixedTriangle, 3, texture, dudx, dvdx, colorKey, box);
    return;
  }
  const ClipVertex* const* polygon = nullptr;
  const int count = clipPolygon(vertices, polygon);
  if (count < 3) return;
  for (int i = 0; i < count; ++i) convert(*polygon[i], fixedPolygon[i]);
  fillPolygon(target, fixedPolygon, count, texture, dudx, dvdx, colorKey, box);
}

void drawRotatedQuad(RenderTarget target, const std::uint32_t* texture, float x, float y, float radius, float pivotX,
                     float pivotY, float angle, std::uint32_t colorKey, const TexelBox& box) {
  const double cs = std::cos(static_cast<double>(angle));
  const double sn = std::sin(static_cast<double>(angle));
  // Scales and turns the offset from the pivot. With the pivot at 0 and a quarter turn, corner
  // (+1, -1) lands on (x + radius, y + radius): top right goes to bottom right.
  auto corner = [&](double lx, double ly, float u, float v) {
    const double ox = lx - pivotX;
    const double oy = ly - pivotY;
    return ClipVertex{static_cast<float>(x + radius * (ox * cs - oy * sn)),
                      static_cast<float>(y + radius * (ox * sn + oy * cs)), u, v, 0};
  };
  // Both triangles use the same computed A and C, so their common diagonal has identical endpoints
  // in each.
  const ClipVertex cornerA = corner(-1.0, -1.0, 0.0f, 0.0f);
  const ClipVertex cornerB = corner(+1.0, -1.0, 255.0f, 0.0f);
  const ClipVertex cornerC = corner(+1.0, +1.0, 255.0f, 255.0f);
  const ClipVertex cornerD = corner(-1.0, +1.0, 0.0f, 255.0f);

  quadTriangle[0] = cornerA;
  quadTriangle[1] = cornerB;
  quadTriangle[2] = cornerC;
  drawTexturedTriangle(target, quadTriangle, texture, colorKey, box);
  quadTriangle[0] = cornerC;
  quadTriangle[1] = cornerD;
  quadTriangle[2] = cornerA;
  drawTexturedTriangle(target, quadTriangle, texture, colorKey, box);
}

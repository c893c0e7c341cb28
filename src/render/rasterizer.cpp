#include "render/rasterizer.h"

#include <cstddef>

#include "render/fixed.h"
#include "render/frame_buffer.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The span loops. Each advances u and v as wrapping 32-bit 16.16 values and reads the texel from
// bits 16 to 23 of each (v's byte above u's), which is the same as stepping an 8-bit integer part
// with the carry of a 16-bit fraction; the index can never leave the picture's 65536 texels. The
// vector forms fetch 8 or 16 texels at once and give exactly the same pixels.
using SpanLoop = void (*)(std::uint32_t* destination, int count, const std::uint32_t* texture,
                          std::uint32_t u, std::uint32_t v, std::uint32_t dudx, std::uint32_t dvdx,
                          std::uint32_t key);

inline std::uint32_t texelIndex(std::uint32_t u, std::uint32_t v) {
  return ((v >> 8) & 0xFF00u) | ((u >> 16) & 0xFFu);
}

// Four texels are fetched before any is stored, so their reads overlap.
void portableSpan(std::uint32_t* destination, int count, const std::uint32_t* texture, std::uint32_t u,
                  std::uint32_t v, std::uint32_t dudx, std::uint32_t dvdx, std::uint32_t key) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const std::uint32_t t0 = texture[texelIndex(u, v)];
    const std::uint32_t t1 = texture[texelIndex(u + dudx, v + dvdx)];
    const std::uint32_t t2 = texture[texelIndex(u + 2 * dudx, v + 2 * dvdx)];
    const std::uint32_t t3 = texture[texelIndex(u + 3 * dudx, v + 3 * dvdx)];
    u += 4 * dudx;
    v += 4 * dvdx;
    if (t0 != key) destination[i] = t0;
    if (t1 != key) destination[i + 1] = t1;
    if (t2 != key) destination[i + 2] = t2;
    if (t3 != key) destination[i + 3] = t3;
  }
  for (; i < count; ++i) {
    const std::uint32_t texel = texture[texelIndex(u, v)];
    u += dudx;
    v += dvdx;
    if (texel != key) destination[i] = texel;
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZUNK_VECTOR_SPANS 1

// Eight pixels a step; keyed pixels are written back with the value they had, and the last count % 8
// pixels go through the portable loop, so nothing outside the span is touched.
__attribute__((target("avx2"))) void avx2Span(std::uint32_t* destination, int count,
                                              const std::uint32_t* texture, std::uint32_t u,
                                              std::uint32_t v, std::uint32_t dudx, std::uint32_t dvdx,
                                              std::uint32_t key) {
  int i = 0;
  if (count >= 8) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(dudx))));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(dvdx))));
    const __m256i uStep = _mm256_set1_epi32(static_cast<int>(dudx * 8u));
    const __m256i vStep = _mm256_set1_epi32(static_cast<int>(dvdx * 8u));
    const __m256i columnMask = _mm256_set1_epi32(0xFF);
    const __m256i rowMask = _mm256_set1_epi32(0xFF00);
    const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
    for (; i + 8 <= count; i += 8) {
      const __m256i index = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(vs, 8), rowMask),
                                            _mm256_and_si256(_mm256_srli_epi32(us, 16), columnMask));
      const __m256i texels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texture), index, 4);
      const __m256i keyed = _mm256_cmpeq_epi32(texels, keys);
      __m256i* target = reinterpret_cast<__m256i*>(destination + i);
      const __m256i old = _mm256_loadu_si256(target);
      _mm256_storeu_si256(target, _mm256_blendv_epi8(texels, old, keyed));
      us = _mm256_add_epi32(us, uStep);
      vs = _mm256_add_epi32(vs, vStep);
    }
    u += dudx * static_cast<std::uint32_t>(i);
    v += dvdx * static_cast<std::uint32_t>(i);
  }
  portableSpan(destination + i, count - i, texture, u, v, dudx, dvdx, key);
}

// Sixteen pixels a step with masked gathers and stores, the last step masked to the span's end.
__attribute__((target("avx512f"))) void avx512Span(std::uint32_t* destination, int count,
                                                   const std::uint32_t* texture, std::uint32_t u,
                                                   std::uint32_t v, std::uint32_t dudx,
                                                   std::uint32_t dvdx, std::uint32_t key) {
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m512i us = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(u)),
                                _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(dudx))));
  __m512i vs = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(v)),
                                _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(dvdx))));
  const __m512i uStep = _mm512_set1_epi32(static_cast<int>(dudx * 16u));
  const __m512i vStep = _mm512_set1_epi32(static_cast<int>(dvdx * 16u));
  const __m512i columnMask = _mm512_set1_epi32(0xFF);
  const __m512i rowMask = _mm512_set1_epi32(0xFF00);
  const __m512i keys = _mm512_set1_epi32(static_cast<int>(key));
  // The zero-masking shifts say the same as plain ones, without GCC 12's false uninitialised warning.
  const __mmask16 allLanes = 0xFFFF;
  for (int i = 0; i < count; i += 16) {
    const int left = count - i;
    const __mmask16 inSpan = left >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << left) - 1u);
    const __m512i index = _mm512_or_si512(_mm512_and_si512(_mm512_maskz_srli_epi32(allLanes, vs, 8), rowMask),
                                          _mm512_and_si512(_mm512_maskz_srli_epi32(allLanes, us, 16), columnMask));
    const __m512i texels = _mm512_mask_i32gather_epi32(keys, inSpan, index, texture, 4);
    const __mmask16 drawn = _mm512_mask_cmpneq_epi32_mask(inSpan, texels, keys);
    _mm512_mask_storeu_epi32(destination + i, drawn, texels);
    us = _mm512_add_epi32(us, uStep);
    vs = _mm512_add_epi32(vs, vStep);
  }
}
#endif

SpanLoop spanLoopOf(SpanLoopKind kind) {
  switch (kind) {
    case SpanLoopKind::Portable: return portableSpan;
#ifdef ZUNK_VECTOR_SPANS
    case SpanLoopKind::Avx2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") ? avx2Span : nullptr;
    case SpanLoopKind::Avx512:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx512f") ? avx512Span : nullptr;
#endif
    default: return nullptr;
  }
}

SpanLoop fastestSpanLoop() {
  const SpanLoopKind fastestFirst[] = {SpanLoopKind::Avx512, SpanLoopKind::Avx2};
  for (SpanLoopKind kind : fastestFirst)
    if (SpanLoop loop = spanLoopOf(kind)) return loop;
  return portableSpan;
}

SpanLoop spanLoop = fastestSpanLoop();

// Narrows the pixels [first, end) of a span to those whose coordinate (start + i * step, 16.16)
// has its texel index in [firstTexel, lastTexel]. Only when the coordinate stays within the
// picture's 2^24 along the whole span: there its index is simply the integer part, which is linear
// in i. A span whose coordinate wraps is left whole, which is always correct.
void keepWithin(std::int32_t start, std::int32_t step, int count, std::int32_t firstTexel,
                std::int32_t lastTexel, int& first, int& end) {
  const std::int64_t from = start;
  const std::int64_t to = from + static_cast<std::int64_t>(count - 1) * step;
  constexpr std::int64_t limit = std::int64_t{1} << 24;
  if (from < 0 || to < 0 || from >= limit || to >= limit) return;
  const std::int64_t low = static_cast<std::int64_t>(firstTexel) << 16;
  const std::int64_t high = static_cast<std::int64_t>(lastTexel + 1) << 16;  // first value past it
  std::int64_t begin = 0;
  std::int64_t stop = count;
  if (step > 0) {
    begin = divideUp(low - from, step);
    stop = divideUp(high - from, step);
  } else if (step < 0) {
    begin = divideDown(from - high, -static_cast<std::int64_t>(step)) + 1;
    stop = divideDown(from - low, -static_cast<std::int64_t>(step)) + 1;
  } else if (from < low || from >= high) {
    stop = 0;
  }
  if (begin > first) first = static_cast<int>(begin < count ? begin : count);
  if (stop < end) end = static_cast<int>(stop > first ? stop : first);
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
  spanLoop(destination, count, texture, static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v),
           static_cast<std::uint32_t>(polygonFill.dudx), static_cast<std::uint32_t>(polygonFill.dvdx),
           polygonFill.colorKey);
}

TexelBox texelBoxOf(const std::uint32_t* texture, std::uint32_t key) {
  TexelBox box{256, -1, 256, -1};
  for (std::int32_t v = 0; v < 256; ++v) {
    for (std::int32_t u = 0; u < 256; ++u) {
      if (texture[v * 256 + u] == key) continue;
      if (u < box.firstColumn) box.firstColumn = u;
      if (u > box.lastColumn) box.lastColumn = u;
      if (v < box.firstRow) box.firstRow = v;
      box.lastRow = v;
    }
  }
  return box;
}

bool useSpanLoop(SpanLoopKind kind) {
  const SpanLoop loop = spanLoopOf(kind);
  if (loop == nullptr) return false;
  spanLoop = loop;
  return true;
}

void fillPolygon(RenderTarget target, const FixedVertex* vertices, int count, const std::uint32_t* texture,
                 std::int32_t dudx, std::int32_t dvdx, std::uint32_t colorKey, const TexelBox& box) {
  if (box.firstColumn > box.lastColumn || box.firstRow > box.lastRow) return;  // nothing but key
  const bool narrowed = box.firstColumn > 0 || box.lastColumn < 255 || box.firstRow > 0 || box.lastRow < 255;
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
          reinterpret_cast<std::uint32_t*>(target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch);
      int first = 0;
      int end = xr - xl;
      if (narrowed) {
        keepWithin(u, dudx, xr - xl, box.firstColumn, box.lastColumn, first, end);
        keepWithin(v, dvdx, xr - xl, box.firstRow, box.lastRow, first, end);
      }
      if (end > first)
        drawSpan(rowPixels + xl + first, end - first, texture,
                 wrapAdd(u, static_cast<std::int32_t>(static_cast<std::uint32_t>(dudx) * static_cast<std::uint32_t>(first))),
                 wrapAdd(v, static_cast<std::int32_t>(static_cast<std::uint32_t>(dvdx) * static_cast<std::uint32_t>(first))));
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

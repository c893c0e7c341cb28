// The span rasterizer: fixed-point operations, coverage, texture addressing, the colour key, the
// window's far edges, one-row edges and the very flat one-row edges that must stay in their row.
#include "render/rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "render/fixed.h"
#include "support/guarded_frame.h"
#include "support/coordinate_texture.h"

namespace {

constexpr std::int32_t one = 65536;
constexpr std::uint32_t background = 0x00ABCDEFu;
constexpr std::uint32_t key = 0x00FF0000u;

FixedVertex vertex(double x, double y, double u = 0, double v = 0) {
  return {static_cast<std::int32_t>(x * one), static_cast<std::int32_t>(y * one),
          static_cast<std::int32_t>(u * one), static_cast<std::int32_t>(v * one)};
}

// The columns drawn in one row, as [first, end); {0, 0} for none. Fails on a row with a hole.
struct ColumnRun {
  int first;
  int end;
  bool operator==(const ColumnRun&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ColumnRun& run) {
  return out << "columns [" << run.first << ", " << run.end << ")";
}

ColumnRun drawnRun(const GuardedFrame& frame, int row) {
  ColumnRun run{0, 0};
  for (int x = 0; x < frameWidth; ++x) {
    if (frame.at(x, row) == background) continue;
    if (run.end == 0) run.first = x;
    EXPECT_TRUE(run.end == 0 || run.end == x) << "hole in row " << row << " before column " << x;
    run.end = x + 1;
  }
  return run;
}

int drawnCount(const GuardedFrame& frame) {
  int count = 0;
  for (int y = 0; y < frameHeight; ++y)
    for (int x = 0; x < frameWidth; ++x) count += frame.at(x, y) != background;
  return count;
}

class RasterizerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(frame.guardIntact()) << "a write landed outside the frame";
    if (HasFailure()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      frame.dump(std::string("rasterizer_") + info->name());
    }
  }

  void fill(const std::vector<FixedVertex>& vertices, std::int32_t dudx = 0, std::int32_t dvdx = 0) {
    fillPolygon(frame.target(), vertices.data(), static_cast<int>(vertices.size()), texture.data(), dudx, dvdx, key);
  }

  GuardedFrame frame{background};
  std::vector<std::uint32_t> texture = coordinateTexture();
};

TEST(FixedPoint, OperationsRoundAsSpecifiedAndWrapTo32Bits) {
  struct Case {
    const char* what;
    std::int32_t result;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"fixedMul 1.5 x 2.5", fixedMul(3 * one / 2, 5 * one / 2), 15 * one / 4},
      {"fixedMul rounds down", fixedMul(-1, 1), -1},
      {"fixedMul of a tiny positive", fixedMul(1, 1), 0},
      {"fixedMul keeps the low 32 bits", fixedMul(16384 * one, 2 * one), INT32_MIN},
      {"fixedMul14 of a 2.30 reciprocal", fixedMul14(3 * one, 1073741824 / (one / 2)), 6 * one},
      {"fixedMul14 rounds down", fixedMul14(-1, 1), -1},
      {"fixedDiv 3 / 2", fixedDiv(3 * one, 2 * one), 3 * one / 2},
      {"fixedDiv truncates toward zero", fixedDiv(-1, 3 * one), 0},
      {"fixedDiv of a negative", fixedDiv(-10 * one, 4 * one), -10 * one / 4},
      {"fixedCeil 0", fixedCeil(0), 0},
      {"fixedCeil one unit", fixedCeil(1), 1},
      {"fixedCeil 1.0", fixedCeil(one), 1},
      {"fixedCeil -1 unit", fixedCeil(-1), 0},
      {"fixedCeil -1.0", fixedCeil(-one), -1},
      {"fixedCeil just below -1.0", fixedCeil(-one - 1), -1},
      {"fixedCeil wraps at the top", fixedCeil(INT32_MAX), -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

// (10, 10), (20, 10), (20, 20): row r from column r to 19.
TEST_F(RasterizerTest, ClockwiseTriangleFillsRowsTenToNineteen) {
  fill({vertex(10, 10), vertex(20, 10), vertex(20, 20)});
  for (int row = 0; row < frameHeight; ++row) {
    const ColumnRun expected = row >= 10 && row < 20 ? ColumnRun{row, 20} : ColumnRun{0, 0};
    EXPECT_EQ(drawnRun(frame, row), expected) << "row " << row;
  }
  EXPECT_EQ(drawnCount(frame), 55);
}

TEST_F(RasterizerTest, CounterClockwiseTriangleFillsNothing) {
  fill({vertex(10, 10), vertex(20, 20), vertex(20, 10)});
  EXPECT_EQ(drawnCount(frame), 0);
}

// Half a row lower, the first row is 11 and row 20 has no width.
TEST_F(RasterizerTest, TriangleHalfARowLowerStartsOnRowEleven) {
  fill({vertex(10, 10.5), vertex(20, 10.5), vertex(20, 20.5)});
  for (int row = 0; row < frameHeight; ++row) {
    const ColumnRun expected = row >= 11 && row < 20 ? ColumnRun{row, 20} : ColumnRun{0, 0};
    EXPECT_EQ(drawnRun(frame, row), expected) << "row " << row;
  }
  EXPECT_EQ(drawnCount(frame), 45);
}

TEST_F(RasterizerTest, PolygonReachingTheWindowsFarEdgesStopsAtColumn399AndRow299) {
  fill({vertex(390, 290), vertex(400, 290), vertex(400, 300), vertex(390, 300)});
  for (int row = 280; row < frameHeight; ++row)
    EXPECT_EQ(drawnRun(frame, row), (row >= 290 ? ColumnRun{390, 400} : ColumnRun{0, 0})) << "row " << row;
  EXPECT_EQ(drawnCount(frame), 100);
}

// Spans long enough for the vector loops' full steps and their tails, in every loop the processor
// offers: all must read the same texels.
class SpanLoopTest : public RasterizerTest, public ::testing::WithParamInterface<SpanLoopKind> {
 protected:
  void SetUp() override {
    if (!useSpanLoop(GetParam())) GTEST_SKIP() << "this processor lacks that span loop";
  }
  void TearDown() override {
    useSpanLoop(SpanLoopKind::Portable);
    RasterizerTest::TearDown();
  }
};

INSTANTIATE_TEST_SUITE_P(SpanLoops, SpanLoopTest,
                         ::testing::Values(SpanLoopKind::Portable, SpanLoopKind::Avx2, SpanLoopKind::Avx512));

TEST_P(SpanLoopTest, SpanTexelsWrapAroundThePicture) {
  struct Case {
    double u;
    double dudx;
    std::vector<std::uint32_t> columns;  // the first six
  };
  const Case cases[] = {
      {254.5, 1.0, {254, 255, 0, 1, 2, 3}},
      {1.5, -0.5, {1, 1, 0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    for (int count : {1, 6, 7, 8, 9, 15, 16, 17, 33, 399}) {
      frame.clear(background);
      polygonFill.dudx = static_cast<std::int32_t>(c.dudx * one);
      polygonFill.dvdx = one;  // down one texel row per pixel, carried into the row byte
      polygonFill.colorKey = key;
      drawSpan(frame.pixels(), count, texture.data(), static_cast<std::int32_t>(c.u * one), 254 * one);
      for (int i = 0; i < count; ++i) {
        const std::uint32_t row = (254 + i) % 256;
        const std::uint32_t column =
            i < 6 ? c.columns[i] : static_cast<std::uint32_t>(static_cast<int>(std::floor(c.u + c.dudx * i)) & 255);
        ASSERT_EQ(frame.at(i, 0), row * 256 + column) << "u " << c.u << " count " << count << " pixel " << i;
      }
      EXPECT_EQ(frame.at(count, 0), background) << "count " << count;
    }
  }
}

TEST_P(SpanLoopTest, OnlyTexelsEqualToTheKeyOnAll32BitsAreSkipped) {
  const std::uint32_t texels[] = {key, key | 0xFF000000u, key ^ 1u, 0u};
  const std::uint32_t expected[] = {background, key | 0xFF000000u, key ^ 1u, 0u};
  for (int i = 0; i < 40; ++i) texture[i] = texels[i % 4];
  polygonFill.dudx = one;
  polygonFill.dvdx = 0;
  polygonFill.colorKey = key;
  drawSpan(frame.pixels(), 40, texture.data(), 0, 0);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(frame.at(i, 0), expected[i % 4]) << "pixel " << i;
  EXPECT_EQ(frame.at(40, 0), background);
}

// The walkers can be driven one edge at a time through polygonFill.
struct EdgeCase {
  const char* what;
  FixedVertex p;
  FixedVertex q;
  std::int32_t rows;
  std::int32_t x;
  std::int32_t dx;
};

TEST(EdgeSetUp, SlopesAndPresteps) {
  const EdgeCase cases[] = {
      // The one-row form loses a little: 3.0 over 0.75 is 262144 per row exactly.
      {"one row, 0.75 high, 3.0 right", vertex(100, 10.0), vertex(103, 10.75), 1, 100 * one, 262140},
      {"two rows, divided exactly", vertex(100, 10.0), vertex(103, 11.5), 2, 100 * one, 2 * one},
      {"prestep to the first row", vertex(100, 10.5), vertex(110, 15.5), 5, 101 * one, 2 * one},
      {"no row between 10.25 and 11.0", vertex(100, 10.25), vertex(103, 11.0), 0, 0, 0},
  };
  for (const EdgeCase& c : cases) {
    const FixedVertex vertices[2] = {c.p, c.q};
    polygonFill.vertices = vertices;
    polygonFill.count = 2;
    polygonFill.right = {};
    polygonFill.right.current = 0;
    advanceRightEdge();
    EXPECT_EQ(polygonFill.right.current, 1) << c.what;
    EXPECT_EQ(polygonFill.right.rows, c.rows) << c.what;
    if (c.rows > 0) {
      EXPECT_EQ(polygonFill.right.x, c.x) << c.what;
      EXPECT_EQ(polygonFill.right.dx, c.dx) << c.what;
    }
  }
}

// Very flat edges that cover exactly one row. Their one-row slope does not fit in 32 bits; the row
// they cover must show what the polygon covers there, and nothing may land outside it. Each polygon
// has a vertical other side, so the expected run is plain arithmetic.
struct FlatCase {
  const char* what;
  std::vector<FixedVertex> vertices;
  int row;
  ColumnRun run;  // what the polygon covers on that row
  std::int32_t flatDelta;
  std::int32_t flatHeight;
};

constexpr double unit = 1.0 / one;

TEST_F(RasterizerTest, VeryFlatOneRowEdgeStaysInsideThePolygon) {
  const FlatCase cases[] = {
      // Right side: x = 50 + 300 * 1 / 101 = 52.97 on row 57.
      {"right side, top, moving right",
       {vertex(50, 57 - unit), vertex(350, 57 + 100 * unit), vertex(50, 200)}, 57, {50, 53}, 300 * one, 101},
      // Left side: x = 350 - 300 * 1 / 101 = 347.03 on row 57.
      {"left side, top, moving left",
       {vertex(350, 57 - unit), vertex(350, 200), vertex(50, 57 + 100 * unit)}, 57, {348, 350}, -300 * one, 101},
      // Right side, bottom: x = 350 - 300 * 100 / 101 = 52.97 on row 287.
      {"right side, bottom, moving left",
       {vertex(50, 100), vertex(350, 287 - 100 * unit), vertex(50, 287 + unit)}, 287, {50, 53}, -300 * one, 101},
      // Left side, bottom: x = 50 + 300 * 100 / 101 = 347.03 on row 287.
      {"left side, bottom, moving right",
       {vertex(350, 100), vertex(350, 287 + unit), vertex(50, 287 - 100 * unit)}, 287, {348, 350}, 300 * one, 101},
      // The whole window's width in two units of height, crossing row 10 half-way.
      {"full width, two units high",
       {vertex(0, 10 - unit), vertex(400, 10 + unit), vertex(0, 30)}, 10, {0, 200}, 400 * one, 2},
  };
  for (const FlatCase& c : cases) {
    // Guard against a vacuous case: the slope of the one-row form really leaves 32 bits.
    const std::int64_t slope =
        (static_cast<std::int64_t>(c.flatDelta) * (1073741824 / c.flatHeight)) >> 14;
    ASSERT_NE(slope, static_cast<std::int32_t>(slope)) << c.what;

    frame.clear(background);
    fill(c.vertices);
    EXPECT_EQ(drawnRun(frame, c.row), c.run) << c.what;
    // Every other row stays within the polygon's columns.
    int left = frameWidth;
    int right = 0;
    for (const FixedVertex& v : c.vertices) {
      left = std::min(left, fixedCeil(v.x));
      right = std::max(right, fixedCeil(v.x));
    }
    for (int row = 0; row < frameHeight; ++row) {
      const ColumnRun run = drawnRun(frame, row);
      if (run.end > 0) {
        EXPECT_TRUE(run.first >= left && run.end <= right) << c.what << " row " << row;
      }
    }
  }
}

// With no gradient across the row, every pixel of the flat row shows the texel of the left edge's
// u there: 255 * 1 / 101 = 2.52, column 2.
TEST_F(RasterizerTest, VeryFlatLeftEdgeCarriesTheRightTextureCoordinates) {
  fill({vertex(350, 57 - unit, 0, 0), vertex(350, 200, 0, 0), vertex(50, 57 + 100 * unit, 255, 255)});
  EXPECT_EQ(drawnRun(frame, 57), (ColumnRun{348, 350}));
  EXPECT_EQ(frame.at(348, 57), 2u * 256 + 2);
  EXPECT_EQ(frame.at(349, 57), 2u * 256 + 2);
}

}  // namespace

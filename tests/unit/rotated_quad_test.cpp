// Rotated quads and triangle setup: corner placement, pivot, radius sign, rejection, clipping,
// the window's far edges, float to 16.16 conversion and gradients beyond 32 bits.
#include "render/rotated_quad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "render/rasterizer.h"
#include "support/guarded_frame.h"
#include "support/coordinate_texture.h"

namespace {

constexpr std::uint32_t background = 0x00ABCDEFu;
constexpr std::uint32_t key = 0x00FF0000u;

std::uint32_t texel(std::uint32_t u, std::uint32_t v) { return v * 256 + u; }

// The smallest rectangle holding every drawn pixel, as [left, right) x [top, bottom).
struct Box {
  int left;
  int top;
  int right;
  int bottom;
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "columns [" << box.left << ", " << box.right << ") rows [" << box.top << ", "
             << box.bottom << ")";
}

class RotatedQuadTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(frame.guardIntact()) << "a write landed outside the frame";
    if (HasFailure()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      frame.dump(std::string("rotated_quad_") + info->name());
    }
  }

  void draw(float x, float y, float radius, float pivotX, float pivotY, float angle) {
    drawRotatedQuad(frame.target(), texture.data(), x, y, radius, pivotX, pivotY, angle, key);
  }

  int drawnCount() const {
    int count = 0;
    for (int y = 0; y < frameHeight; ++y)
      for (int x = 0; x < frameWidth; ++x) count += frame.at(x, y) != background;
    return count;
  }

  Box drawnBox() const {
    Box box{frameWidth, frameHeight, 0, 0};
    for (int y = 0; y < frameHeight; ++y) {
      for (int x = 0; x < frameWidth; ++x) {
        if (frame.at(x, y) == background) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
    }
    return box;
  }

  GuardedFrame frame{background};
  std::vector<std::uint32_t> texture = coordinateTexture();
};

// Radius 10 at (100, 100): A (90, 90) to C (110, 110), the picture shrunk from 256 to 20 pixels.
TEST_F(RotatedQuadTest, UnturnedSquareFillsItsTwentyByTwentyPixels) {
  draw(100, 100, 10, 0, 0, 0);
  EXPECT_EQ(drawnBox(), (Box{90, 90, 110, 110}));
  EXPECT_EQ(drawnCount(), 400);
  EXPECT_EQ(frame.at(90, 90), texel(0, 0));
  EXPECT_EQ(frame.at(109, 109), texel(242, 242));
  EXPECT_EQ(frame.at(109, 90), texel(242, 0));
  EXPECT_EQ(frame.at(90, 109), texel(0, 242));
}

TEST_F(RotatedQuadTest, PivotAtTheCornerPutsCornerCOnThePosition) {
  draw(100, 100, 10, 1, 1, 0);
  EXPECT_EQ(drawnBox(), (Box{80, 80, 100, 100}));
  EXPECT_EQ(frame.at(80, 80), texel(0, 0));
  EXPECT_EQ(frame.at(99, 99), texel(242, 242));
}

TEST_F(RotatedQuadTest, RadiusZeroDrawsNothing) {
  draw(100, 100, 0, 0, 0, 0.7f);
  EXPECT_EQ(drawnCount(), 0);
}

// Corner A lands at (110, 110): texel (255, 255) at the top-left, 255 - 19 x 12.75 = 12.75 at the
// bottom-right.
TEST_F(RotatedQuadTest, NegativeRadiusDrawsTheSquareTurnedByHalfATurn) {
  draw(100, 100, -10, 0, 0, 0);
  EXPECT_EQ(drawnBox(), (Box{90, 90, 110, 110}));
  EXPECT_EQ(drawnCount(), 400);
  EXPECT_EQ(frame.at(90, 90), texel(255, 255));
  EXPECT_EQ(frame.at(109, 109), texel(12, 12));
}

TEST_F(RotatedQuadTest, SquareWhollyOutsideDrawsNothing) {
  struct Case {
    const char* what;
    float x;
    float y;
  };
  const Case cases[] = {{"left", -30, 150}, {"right", 430, 150}, {"above", 200, -30}, {"below", 200, 330}};
  for (const Case& c : cases) {
    draw(c.x, c.y, 20, 0, 0, 0.3f);
    EXPECT_EQ(drawnCount(), 0) << c.what;
  }
}

TEST_F(RotatedQuadTest, SquareCoveringTheWindowFillsEveryPixelWhoseTexelIsNotTheKey) {
  for (std::uint32_t v = 0; v < 256; v += 16)
    for (std::uint32_t u = 0; u < 256; ++u) texture[texel(u, v)] = key;
  draw(200, 150, 2000, 0.1f, -0.2f, 0.3f);
  int keyed = 0;
  for (int y = 0; y < frameHeight; ++y) {
    for (int x = 0; x < frameWidth; ++x) {
      if (frame.at(x, y) == background) {
        ++keyed;
        continue;
      }
      EXPECT_LT(frame.at(x, y), 65536u) << x << ", " << y;
      EXPECT_NE((frame.at(x, y) >> 8) % 16, 0u) << "a keyed texel was drawn at " << x << ", " << y;
    }
  }
  // One texel row in 16 is keyed; at this scale each covers a few pixel rows.
  EXPECT_GT(keyed, 0);
  EXPECT_LT(keyed, frameWidth * frameHeight / 8);
}

// Corners exactly on x = 400 and y = 300 are inside; the fill stops at column 399 and row 299.
TEST_F(RotatedQuadTest, SquareReachingTheFarEdgesEndsAtColumn399AndRow299) {
  draw(390, 290, 10, 0, 0, 0);
  EXPECT_EQ(drawnBox(), (Box{380, 280, 400, 300}));
  EXPECT_EQ(drawnCount(), 400);
}

TEST_F(RotatedQuadTest, CounterClockwiseTriangleIsNotRejectedButDrawsNothing) {
  ClipVertex vertices[3] = {{10, 10, 0, 0, 0}, {20, 20, 255, 255, 0}, {20, 10, 255, 0, 0}};
  polygonFill.count = 0;
  drawTexturedTriangle(frame.target(), vertices, texture.data(), key);
  EXPECT_EQ(polygonFill.count, 3) << "the triangle reached the rasterizer";
  EXPECT_EQ(drawnCount(), 0);
}

// The record (radius 115 at (116, 172)) within a hair of a quarter turn: its top and bottom edges
// are so flat that each covers one row with a slope beyond 32 bits. Those rows show what the square
// really covers there: up to or from where the flat edge crosses the row, near column 116.
TEST_F(RotatedQuadTest, RecordNearAQuarterTurnDrawsItsFlatRowsAsCovered) {
  struct Case {
    std::uint32_t tick;
    Box row57;
    Box row287;
  };
  const Case cases[] = {
      {7854, {2, 57, 117, 58}, {116, 287, 231, 288}},
      {76969, {116, 57, 231, 58}, {2, 287, 117, 288}},
      {84823, {114, 57, 231, 58}, {1, 287, 117, 288}},
  };
  for (const Case& c : cases) {
    frame.clear(background);
    draw(116, 172, 115, 0, 0, static_cast<float>(c.tick / 1000.0));
    auto rowBox = [&](int row) {
      Box box{frameWidth, row, 0, row + 1};
      for (int x = 0; x < frameWidth; ++x) {
        if (frame.at(x, row) == background) continue;
        box.left = std::min(box.left, x);
        box.right = x + 1;
      }
      return box;
    };
    EXPECT_EQ(rowBox(57), c.row57) << "tick " << c.tick;
    EXPECT_EQ(rowBox(287), c.row287) << "tick " << c.tick;
    EXPECT_EQ(drawnBox().top, 57) << "tick " << c.tick;
    EXPECT_EQ(drawnBox().bottom, 288) << "tick " << c.tick;
  }
}

TEST(ToFixed, TruncatesTowardZeroModulo2To32) {
  struct Case {
    float value;
    std::int32_t expected;
  };
  const Case cases[] = {
      {1.0f, 65536},
      {-1.5f, -98304},
      {0.5f / 65536.0f, 0},
      {-0.9f / 65536.0f, 0},
      {400.0f, 26214400},
      {40000.0f, -1673527296},
      {-40000.0f, 1673527296},
      {32768.0f, INT32_MIN},
      {123456792.0f, -854065152},
      {99999997952.0f, -536870912},
      {1e20f, 0},
      {std::numeric_limits<float>::infinity(), 0},
      {-std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(toFixed(c.value), c.expected) << c.value;
}

TEST(ComputeOutcode, VerticesOnTheWindowEdgesAreInside) {
  struct Case {
    float x;
    float y;
    std::int32_t expected;
  };
  const Case cases[] = {
      {0, 0, 0},
      {400, 300, 0},
      {-0.001f, 150, outsideLeft},
      {400.001f, 150, outsideRight},
      {200, -0.001f, outsideTop},
      {200, 300.001f, outsideBottom},
      {-1, -1, outsideLeft | outsideTop},
      {401, 301, outsideRight | outsideBottom},
  };
  for (const Case& c : cases)
    EXPECT_EQ(computeOutcode({c.x, c.y, 0, 0, 0}), c.expected) << c.x << ", " << c.y;
}

TEST(ClipPolygon, TriangleAcrossTheLeftEdgeKeepsItsOrder) {
  ClipVertex triangle[3] = {{-10, 10, 0, 0, 0}, {10, 10, 255, 0, 0}, {10, 30, 255, 255, 0}};
  for (ClipVertex& v : triangle) v.outcode = computeOutcode(v);
  const ClipVertex* const* polygon = nullptr;
  ASSERT_EQ(clipPolygon(triangle, polygon), 4);
  struct Expected {
    float x;
    float y;
    float u;
    float v;
  };
  // The edge C -> A crosses x = 0 half-way, A -> B too.
  const Expected expected[] = {{0, 10, 127.5f, 0}, {10, 10, 255, 0}, {10, 30, 255, 255}, {0, 20, 127.5f, 127.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(polygon[i]->x, expected[i].x) << i;
    EXPECT_EQ(polygon[i]->y, expected[i].y) << i;
    EXPECT_EQ(polygon[i]->u, expected[i].u) << i;
    EXPECT_EQ(polygon[i]->v, expected[i].v) << i;
  }
}

// A sliver 1/4096 pixel wide across which u runs over the whole picture: 255 x 4096 texels per
// pixel, 68451041280 in 16.16, of which the low 32 bits are kept.
TEST_F(RotatedQuadTest, GradientBeyond32BitsKeepsItsLowBitsAndReadsOnlyThePicture) {
  ClipVertex sliver[3] = {{10, 10, 0, 0, 0}, {10 + 1.0f / 4096, 10, 255, 0, 0}, {10, 20, 0, 255, 0}};
  drawTexturedTriangle(frame.target(), sliver, texture.data(), key);
  EXPECT_EQ(polygonFill.dudx, -268435456);
  EXPECT_EQ(drawnBox(), (Box{10, 10, 11, 20}));
  for (int y = 10; y < 20; ++y) EXPECT_LT(frame.at(10, y), 65536u) << y;
}

// Gradients far beyond 64 bits, through the conversion that would be undefined if done directly.
TEST_F(RotatedQuadTest, GradientsBeyond64BitsAreReducedSafely) {
  struct Case {
    float width;
    std::int32_t dudx;
  };
  const Case cases[] = {{1.7e-13f, 1003388928}, {3e-9f, 253383952}, {1e-6f, -37706544}, {1e-20f, 0}};
  for (const Case& c : cases) {
    ClipVertex sliver[3] = {{0, 0, 0, 0, 0}, {c.width, 0, 255, 0, 0}, {0, 1, 0, 0, 0}};
    drawTexturedTriangle(frame.target(), sliver, texture.data(), key);
    EXPECT_EQ(polygonFill.dudx, c.dudx) << c.width;
  }
  EXPECT_EQ(drawnCount(), 0);
}

}  // namespace

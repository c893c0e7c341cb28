// Randomized rotated quads in the manner of pixman's affine tests: thousands of placements, from far
// outside the window to covering it, folded into one checksum that any change of output shows, with
// a guard band around the frame that must stay untouched. And the two triangles of random squares,
// drawn apart, must meet along their shared diagonal without overlap or gap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "render/rasterizer.h"
#include "render/rotated_quad.h"
#include "support/guarded_frame.h"

namespace {

constexpr std::uint32_t key = 0x00FF0000u;
constexpr std::uint32_t background = 0x00102030u;

// splitmix64: the same sequence on every platform, unlike the standard distributions.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  float between(double low, double high) { return static_cast<float>(low + (high - low) * unit()); }
  bool chance(int percent) { return next() % 100 < static_cast<std::uint64_t>(percent); }
};

struct Placement {
  float x;
  float y;
  float radius;
  float pivotX;
  float pivotY;
  float angle;
};

Placement randomPlacement(Random& random) {
  Placement p{};
  if (random.chance(60)) {
    p.x = random.between(-60, 460);
    p.y = random.between(-60, 360);
  } else {
    p.x = random.between(-900, 1300);
    p.y = random.between(-900, 1200);
  }
  switch (random.next() % 6) {
    case 0: p.radius = 0; break;
    case 1: p.radius = random.between(0, 4); break;
    case 2: p.radius = random.between(0, 40); break;
    case 3: p.radius = random.between(0, 150); break;
    case 4: p.radius = random.between(0, 500); break;
    default: p.radius = random.between(0, 6000); break;
  }
  if (random.chance(50)) p.radius = -p.radius;
  if (random.chance(25)) {
    // Within a hair of a quarter turn, where edges are nearly flat.
    const double quarter = 1.5707963267948966 * static_cast<double>(random.next() % 64);
    p.angle = static_cast<float>(quarter + (random.unit() - 0.5) * 2e-4);
  } else {
    p.angle = random.between(-40, 40);
  }
  if (random.chance(70)) {
    p.pivotX = random.between(-2, 2);
    p.pivotY = random.between(-2, 2);
  }
  return p;
}

std::vector<std::uint32_t> randomTexture(Random& random, int keyPercent) {
  std::vector<std::uint32_t> texture(65536);
  for (std::uint32_t& texel : texture)
    texel = random.chance(keyPercent) ? key : static_cast<std::uint32_t>(random.next() & 0x00FFFFFFu);
  return texture;
}

std::uint64_t fold(std::uint64_t hash, const GuardedFrame& frame) {
  for (int y = 0; y < frameHeight; ++y) {
    for (int x = 0; x < frameWidth; ++x) {
      hash ^= frame.at(x, y);
      hash *= 0x100000001B3ull;
    }
  }
  return hash;
}

// Every span loop the processor offers must give the stored checksum.
class RenderRandom : public ::testing::TestWithParam<SpanLoopKind> {
 protected:
  void SetUp() override {
    if (!useSpanLoop(GetParam())) GTEST_SKIP() << "this processor lacks that span loop";
  }
  void TearDown() override { useSpanLoop(SpanLoopKind::Portable); }
};

INSTANTIATE_TEST_SUITE_P(SpanLoops, RenderRandom,
                         ::testing::Values(SpanLoopKind::Portable, SpanLoopKind::Avx2, SpanLoopKind::Avx512));

TEST_P(RenderRandom, ThousandsOfPlacementsMatchTheStoredChecksum) {
  constexpr int frames = 1000;
  constexpr int quadsPerFrame = 8;
  constexpr std::uint64_t expected = 0x7F53CB0758ECA675ull;

  Random random{20240611};
  const std::vector<std::uint32_t> texture = randomTexture(random, 15);
  GuardedFrame frame(background);
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (int f = 0; f < frames; ++f) {
    frame.clear(background);
    Placement drawn[quadsPerFrame];
    for (Placement& p : drawn) {
      p = randomPlacement(random);
      drawRotatedQuad(frame.target(), texture.data(), p.x, p.y, p.radius, p.pivotX, p.pivotY, p.angle, key);
    }
    if (!frame.guardIntact()) {
      ADD_FAILURE() << "frame " << f << " wrote outside the frame; dump: "
                    << frame.dump("render_random_frame_" + std::to_string(f));
      for (const Placement& p : drawn) {
        std::printf("  x %.9g y %.9g radius %.9g pivot %.9g %.9g angle %.9g\n", p.x, p.y, p.radius,
                    p.pivotX, p.pivotY, p.angle);
      }
      return;
    }
    hash = fold(hash, frame);
  }
  EXPECT_EQ(hash, expected) << std::hex << "checksum 0x" << hash;
  if (HasFailure()) frame.dump("render_random_last_frame");
}

// Pictures whose drawn texels all lie in a box (a tonearm in a mostly keyed square), from a single
// texel to the whole picture and along its edges, drawn at random placements and at the tonearm's:
// leaving out the pixels whose texels lie outside the box must change no pixel of any of them, nor of
// a triangle that repeats the picture.
TEST_P(RenderRandom, PicturesKeyedOutsideABoxMatchTheStoredChecksum) {
  constexpr int frames = 300;
  constexpr int quadsPerFrame = 6;
  constexpr std::uint64_t expected = 0xF1775240204114EDull;

  Random random{20270103};
  GuardedFrame frame(background);
  std::vector<std::uint32_t> texture(65536);
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (int f = 0; f < frames; ++f) {
    auto edges = [&](int& first, int& last) {
      switch (random.next() % 5) {
        case 0: first = last = static_cast<int>(random.next() % 256); break;
        case 1: first = 0, last = static_cast<int>(random.next() % 256); break;
        case 2: first = static_cast<int>(random.next() % 256), last = 255; break;
        case 3: first = 0, last = 255; break;
        default:
          first = static_cast<int>(random.next() % 256);
          last = first + static_cast<int>(random.next() % static_cast<std::uint64_t>(256 - first));
      }
    };
    int firstColumn, lastColumn, firstRow, lastRow;
    edges(firstColumn, lastColumn);
    edges(firstRow, lastRow);
    for (int v = 0; v < 256; ++v) {
      for (int u = 0; u < 256; ++u) {
        const bool inBox = u >= firstColumn && u <= lastColumn && v >= firstRow && v <= lastRow;
        texture[static_cast<std::size_t>(v * 256 + u)] =
            inBox && !random.chance(30) ? static_cast<std::uint32_t>(random.next() & 0x00FFFFFFu) : key;
      }
    }
    const TexelBox box = texelBoxOf(texture.data(), key);
    frame.clear(background);
    for (int q = 0; q < quadsPerFrame; ++q) {
      Placement p = randomPlacement(random);
      if (q % 2 == 0) p = {random.between(150, 300), random.between(200, 330), random.between(100, 160),
                           random.between(0, 0.3), random.between(0.3, 0.7), random.between(-0.2, 0.6)};
      drawRotatedQuad(frame.target(), texture.data(), p.x, p.y, p.radius, p.pivotX, p.pivotY, p.angle, key, box);
    }
    // A triangle whose texture coordinates leave the picture repeats it: its rows wrap around.
    ClipVertex triangle[3];
    for (ClipVertex& corner : triangle)
      corner = {random.between(-50, 450), random.between(-50, 350), random.between(-400, 700), random.between(-400, 700), 0};
    drawTexturedTriangle(frame.target(), triangle, texture.data(), key, box);
    ASSERT_TRUE(frame.guardIntact()) << "frame " << f;
    hash = fold(hash, frame);
  }
  EXPECT_EQ(hash, expected) << std::hex << "checksum 0x" << hash;
  if (HasFailure()) frame.dump("render_random_boxed_last_frame");
}

// Each triangle of a square is drawn into its own frame; every pixel is written by at most one of
// them, and in every row the pixels of the two together form one unbroken run.
TEST(RenderDiagonal, TrianglesSharingTheDiagonalNeitherOverlapNorLeaveAGap) {
  Random random{77};
  const std::vector<std::uint32_t> texture(65536, 0x00FFFFFFu);
  GuardedFrame first(background);
  GuardedFrame second(background);
  for (int n = 0; n < 600; ++n) {
    const float x = random.between(-40, 440);
    const float y = random.between(-40, 340);
    const float radius = random.between(0.5, n % 3 == 0 ? 400 : 60);
    const double angle = random.between(-7, 7);
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    auto corner = [&](double lx, double ly, float u, float v) {
      return ClipVertex{static_cast<float>(x + radius * (lx * cs - ly * sn)),
                        static_cast<float>(y + radius * (lx * sn + ly * cs)), u, v, 0};
    };
    const ClipVertex a = corner(-1, -1, 0, 0), b = corner(1, -1, 255, 0), c = corner(1, 1, 255, 255),
                     d = corner(-1, 1, 0, 255);
    first.clear(background);
    second.clear(background);
    ClipVertex abc[3] = {a, b, c};
    ClipVertex cda[3] = {c, d, a};
    drawTexturedTriangle(first.target(), abc, texture.data(), key);
    drawTexturedTriangle(second.target(), cda, texture.data(), key);
    ASSERT_TRUE(first.guardIntact() && second.guardIntact()) << "square " << n;

    for (int row = 0; row < frameHeight; ++row) {
      int runs = 0;
      bool inRun = false;
      for (int column = 0; column < frameWidth; ++column) {
        const int writes = (first.at(column, row) != background) + (second.at(column, row) != background);
        ASSERT_LE(writes, 1) << "square " << n << " overlaps at " << column << ", " << row
                             << " (x " << x << " y " << y << " radius " << radius << " angle " << angle << ")";
        if (writes == 1 && !inRun) ++runs;
        inRun = writes == 1;
      }
      ASSERT_LE(runs, 1) << "square " << n << " has a gap in row " << row << " (x " << x << " y " << y
                         << " radius " << radius << " angle " << angle << ")";
    }
  }
}

}  // namespace

// Keyed, clipped copies of Blit sprites into the 400 x 300 frame.
#include <gtest/gtest.h>

#include <vector>

#include "render/frame_buffer.h"
#include "render/sprite.h"

namespace {

// Lacks the 0x00100000 bit that numbered() sets in each pixel, so an untouched frame pixel cannot
// be mistaken for a drawn one.
constexpr std::uint32_t blank = 0x00010101;

// A picture whose every pixel tells its own column and row.
std::vector<std::uint32_t> numbered(int width, int height) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(width * height));
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) p[static_cast<std::size_t>(r * width + c)] = 0x00100000u | (r << 8) | c;
  return p;
}

struct BlitCase {
  const char* name;
  // The corner is in frame coordinates and may be negative or past the far edge.
  int left, top, width, height;
};

class BlitClipping : public ::testing::TestWithParam<BlitCase> {};

// Every frame pixel holds the picture pixel that lands there, or stays blank; nothing else moves.
TEST_P(BlitClipping, DrawsExactlyTheOverlap) {
  const BlitCase c = GetParam();
  std::vector<std::uint32_t> frame(frameWidth * frameHeight, blank);
  const std::vector<std::uint32_t> picture = numbered(c.width, c.height);
  Sprite::blit(frame.data(), picture.data(), c.left, c.top, c.width, c.height, transparentColor);
  for (int y = 0; y < frameHeight; ++y)
    for (int x = 0; x < frameWidth; ++x) {
      // Maps the frame pixel back into the picture instead of repeating a clipping calculation, so
      // the expectation does not depend on how blit clips.
      const int column = x - c.left, row = y - c.top;
      const bool covered = column >= 0 && column < c.width && row >= 0 && row < c.height;
      const std::uint32_t expected = covered ? picture[static_cast<std::size_t>(row * c.width + column)] : blank;
      ASSERT_EQ(frame[static_cast<std::size_t>(y * frameWidth + x)], expected) << c.name << " at " << x << "," << y;
    }
}

// The cases sit on both sides of each limit. A width of 20 at left -19 leaves one column and at
// -20 none; a height of 45 at top -44 leaves one row and at -45 none; left 399 shows one column,
// top 300 nothing. The last case overhangs the frame on all four sides.
INSTANTIATE_TEST_SUITE_P(Clipping, BlitClipping,
                         ::testing::Values(BlitCase{"inside", 100, 50, 20, 45}, BlitCase{"left -5", -5, 10, 20, 45},
                                           BlitCase{"top 295", 10, 295, 28, 18}, BlitCase{"top 300", 10, 300, 28, 18},
                                           BlitCase{"left 399", 399, 10, 20, 45}, BlitCase{"left -20", -20, 10, 20, 45},
                                           BlitCase{"left -19", -19, 10, 20, 45}, BlitCase{"top -44", 0, -44, 20, 45},
                                           BlitCase{"top -45", 0, -45, 20, 45}, BlitCase{"right edge", 390, 290, 20, 45},
                                           BlitCase{"larger than frame", -10, -10, 420, 320}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must stay distinct after the replacement: "left -5" becomes
                           // "left__5".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(Blit, KeyComparesAllThirtyTwoBits) {
  std::vector<std::uint32_t> frame(frameWidth * frameHeight, blank);
  // With the key 0x00FF0000 only the first pixel is skipped. The second differs from it in the top
  // byte alone, the third in the lowest bit, and the fourth shows that zero is drawn like other
  // colours.
  const std::vector<std::uint32_t> picture = {0x00FF0000, 0xFFFF0000, 0x00FF0001, 0x00000000};
  Sprite::blit(frame.data(), picture.data(), 0, 0, 4, 1, 0x00FF0000);
  EXPECT_EQ(frame[0], blank);
  EXPECT_EQ(frame[1], 0xFFFF0000u);
  EXPECT_EQ(frame[2], 0x00FF0001u);
  EXPECT_EQ(frame[3], 0x00000000u);
}

// Blit placement: integer halving of the size, truncation toward zero of the difference.
TEST(Blit, DrawCentresTheSpriteWithTruncation) {
  // For 28 x 18 at (323, 196) the corner is 323 - 14 = 309 and 196 - 9 = 187. At x = -3.5 the
  // difference is -13.5, which gives -13 where rounding down would give -14. The odd width 21
  // halves to 10, so 23.5 - 10 = 13.5 gives 13.
  struct Case {
    float x, y;
    int width, height, left, top;
  } cases[] = {{323.0f, 196.0f, 28, 18, 309, 187}, {-3.5f, 22.0f, 20, 45, -13, 0}, {10.0f, 22.0f, 20, 45, 0, 0},
               {390.0f, 22.0f, 20, 45, 380, 0}, {13.5f + 10, 5.0f, 21, 3, 13, 4}};
  for (const Case& c : cases) {
    std::vector<std::uint32_t> frame(frameWidth * frameHeight, blank);
    Sprite s(frame.data(), Blit, c.width, c.height);
    const std::vector<std::uint32_t> picture = numbered(c.width, c.height);
    std::copy(picture.begin(), picture.end(), s.pixels.get());
    s.x = c.x;
    s.y = c.y;
    s.colorKey = transparentColor;
    s.draw();
    // The picture's last pixel lands at (left + width - 1, top + height - 1).
    const int lastX = c.left + c.width - 1, lastY = c.top + c.height - 1;
    ASSERT_LT(lastX, frameWidth);
    EXPECT_EQ(frame[static_cast<std::size_t>(lastY * frameWidth + lastX)], picture.back()) << c.x << "," << c.y;
    // The pixel just left of the bottom row must be untouched, which catches a sprite drawn too
    // wide or too far left. At left 0 or below there is no such pixel in the frame.
    if (c.left > 0) {
      EXPECT_EQ(frame[static_cast<std::size_t>(lastY * frameWidth + c.left - 1)], blank);
    }
  }
}

}  // namespace

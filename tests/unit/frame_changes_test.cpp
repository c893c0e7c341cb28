// What changed between two frames, as rectangles of 16 x 16 tiles, and the frame kept as shown.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/frame_changes.h"

namespace {

struct Rect {
  std::int32_t left, top, width, height;
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "{" << r.left << "," << r.top << "," << r.width << "," << r.height << "}";
}

std::vector<Rect> found(FrameChanges& changes, const std::vector<std::uint32_t>& frame) {
  const std::int32_t n = frameChangesFind(changes, frame.data());
  std::vector<Rect> rects;
  for (std::int32_t i = 0; i < n; ++i)
    rects.push_back({changes.rects[i].left, changes.rects[i].top, changes.rects[i].width, changes.rects[i].height});
  return rects;
}

std::vector<std::uint32_t> patterned() {
  std::vector<std::uint32_t> frame(400 * 300);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  return frame;
}

TEST(FrameChanges, TheFirstFrameIsNewEverywhereAndTheSameFrameAgainIsNothing) {
  auto changes = std::make_unique<FrameChanges>();
  const auto frame = patterned();
  EXPECT_EQ(found(*changes, frame), (std::vector<Rect>{{0, 0, 400, 300}}));
  EXPECT_EQ(found(*changes, frame), (std::vector<Rect>{}));
  frameChangesForget(*changes);
  EXPECT_EQ(found(*changes, frame), (std::vector<Rect>{{0, 0, 400, 300}}));
}

TEST(FrameChanges, OnePixelChangedIsItsTile) {
  const struct {
    std::int32_t x, y;
    Rect tile;
  } cases[] = {
      {0, 0, {0, 0, 16, 16}},       {15, 15, {0, 0, 16, 16}},     {16, 0, {16, 0, 16, 16}},
      {17, 40, {16, 32, 16, 16}},   {399, 0, {384, 0, 16, 16}},   {200, 287, {192, 272, 16, 16}},
      // The last row of tiles is 12 pixels high.
      {0, 288, {0, 288, 16, 12}},   {399, 299, {384, 288, 16, 12}},
  };
  auto changes = std::make_unique<FrameChanges>();
  auto frame = patterned();
  found(*changes, frame);
  for (const auto& c : cases) {
    frame[c.y * 400 + c.x] ^= 0x010101;
    EXPECT_EQ(found(*changes, frame), (std::vector<Rect>{c.tile})) << c.x << "," << c.y;
    // What was found is now the frame shown.
    EXPECT_EQ(found(*changes, frame), (std::vector<Rect>{})) << c.x << "," << c.y;
  }
}

TEST(FrameChanges, RunsOfTilesAcrossAndTheSameRunsDownAreOneRectangle) {
  const struct {
    std::vector<std::pair<std::int32_t, std::int32_t>> pixels;
    std::vector<Rect> rects;
  } cases[] = {
      // Neighbours across: one run.
      {{{20, 5}, {40, 10}, {50, 3}}, {{16, 0, 48, 16}}},
      // A gap of one tile: two runs.
      {{{0, 0}, {32, 0}}, {{0, 0, 16, 16}, {32, 0, 16, 16}}},
      // The same columns in three rows of tiles: one rectangle, 48 high.
      {{{100, 1}, {100, 20}, {110, 47}}, {{96, 0, 16, 48}}},
      // Down the whole frame's last column.
      {{{399, 0}, {399, 100}, {399, 299}, {399, 150}, {399, 40}, {399, 60}, {399, 70}, {399, 90},
        {399, 110}, {399, 130}, {399, 170}, {399, 190}, {399, 200}, {399, 220}, {399, 240}, {399, 260},
        {399, 280}, {399, 120}, {399, 20}, {399, 230}},
       {{384, 0, 16, 300}}},
      // Different columns below: rectangles of their own.
      {{{20, 5}, {40, 20}}, {{16, 0, 16, 16}, {32, 16, 16, 16}}},
      {{{20, 5}, {20, 20}, {40, 20}}, {{16, 0, 16, 16}, {16, 16, 32, 16}}},
  };
  for (const auto& c : cases) {
    auto changes = std::make_unique<FrameChanges>();
    auto frame = patterned();
    found(*changes, frame);
    for (const auto& [x, y] : c.pixels) frame[y * 400 + x] = ~frame[y * 400 + x] & 0xFFFFFF;
    EXPECT_EQ(found(*changes, frame), c.rects) << c.pixels.front().first << "," << c.pixels.front().second;
  }
}

TEST(FrameChanges, EveryTileChangedIsOneRectangleOfTheWholeFrame) {
  auto changes = std::make_unique<FrameChanges>();
  auto frame = patterned();
  found(*changes, frame);
  for (auto& pixel : frame) pixel ^= 0x800000;
  EXPECT_EQ(found(*changes, frame), (std::vector<Rect>{{0, 0, 400, 300}}));
  for (std::int32_t i = 0; i < 400 * 300; ++i) EXPECT_EQ(changes->shown[i], frame[i]) << i;
}

// Every other tile of every row changed: the most rectangles there can be, each its own tile, as the
// runs of one row do not continue the row above's.
TEST(FrameChanges, AChequerboardOfTilesFillsTheRectangles) {
  auto changes = std::make_unique<FrameChanges>();
  auto frame = patterned();
  found(*changes, frame);
  std::vector<Rect> expected;
  for (std::int32_t row = 0; row < 19; ++row)
    for (std::int32_t column = row % 2; column < 25; column += 2) {
      frame[(row * 16) * 400 + column * 16] ^= 1;
      expected.push_back({column * 16, row * 16, 16, row == 18 ? 12 : 16});
    }
  EXPECT_EQ(found(*changes, frame), expected);
}

}  // namespace

// Scaling: the rule that picks the scale from the desktop, and the enlargement of the frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display_scale.h"
#include "platform/frame_scale.h"

namespace {

TEST(DisplayScale, TheDesktopsOwnScaleFirstThenHalfTheScreensHeight) {
  const struct {
    const char* gdk;
    const char* qt;
    double dpi;
    std::int32_t height, scale;
  } cases[] = {
      // Nothing said: the largest N with 300N at most half the height.
      {nullptr, nullptr, 0, 768, 1}, {nullptr, nullptr, 0, 1080, 1}, {nullptr, nullptr, 0, 1199, 1},
      {nullptr, nullptr, 0, 1200, 2}, {nullptr, nullptr, 0, 1440, 2}, {nullptr, nullptr, 0, 2160, 3},
      {nullptr, nullptr, 0, 4320, 7}, {nullptr, nullptr, 0, 9000, 8}, {nullptr, nullptr, 0, 300, 1},
      {nullptr, nullptr, 0, 0, 1},
      // GDK_SCALE wins over all, QT_SCALE_FACTOR over Xft.dpi; fractions are cut, never rounded up.
      {"2", "3", 192, 768, 2}, {"1", nullptr, 0, 2160, 1}, {nullptr, "1.5", 0, 2160, 1},
      {nullptr, "2", 96, 768, 2}, {nullptr, "2.75", 0, 768, 2}, {"12", nullptr, 0, 768, 8},
      // Xft.dpi of 144 or more says 2; below that it says nothing.
      {nullptr, nullptr, 144, 768, 2}, {nullptr, nullptr, 192, 768, 2}, {nullptr, nullptr, 143.9, 768, 1},
      {nullptr, nullptr, 96, 2160, 3},
      // What is not a positive number says nothing.
      {"", "", 0, 1440, 2}, {"two", nullptr, 0, 1440, 2}, {"0", "-1", 0, 1440, 2}, {"2x", nullptr, 0, 768, 1},
  };
  for (const auto& c : cases) {
    DesktopHints hints;
    hints.gdkScale = c.gdk;
    hints.qtScaleFactor = c.qt;
    hints.xftDpi = c.dpi;
    hints.screenHeight = c.height;
    EXPECT_EQ(displayScale(hints), c.scale) << (c.gdk ? c.gdk : "-") << " " << (c.qt ? c.qt : "-") << " "
                                            << c.dpi << " " << c.height;
  }
}

// Under a Wayland compositor its output scale decides, times what fits its desktop of points; the
// X11 hints are not asked.
TEST(DisplayScale, ACompositorsScaleTimesWhatFitsItsDesktop) {
  const struct {
    std::int32_t compositor, height;
    const char* gdk;
    double dpi;
    std::int32_t scale;
  } cases[] = {
      {1, 768, nullptr, 0, 1},   {1, 1080, nullptr, 0, 1}, {1, 1440, nullptr, 0, 2}, {1, 2160, nullptr, 0, 3},
      {2, 768, nullptr, 0, 2},   {2, 1080, nullptr, 0, 2}, {2, 1440, nullptr, 0, 4}, {3, 720, nullptr, 0, 3},
      {2, 300, nullptr, 0, 2},   {4, 4320, nullptr, 0, 8}, {2, 768, "3", 192, 2},    {1, 768, "2", 192, 1},
  };
  for (const auto& c : cases) {
    DesktopHints hints;
    hints.compositorScale = c.compositor;
    hints.screenHeight = c.height;
    hints.gdkScale = c.gdk;
    hints.xftDpi = c.dpi;
    EXPECT_EQ(displayScale(hints), c.scale) << c.compositor << " " << c.height << " " << (c.gdk ? c.gdk : "-");
  }
}

TEST(DisplayScale, XftDpiFromTheResourceString) {
  EXPECT_EQ(xftDpiFromResources(nullptr), 0.0);
  EXPECT_EQ(xftDpiFromResources(""), 0.0);
  EXPECT_EQ(xftDpiFromResources("Xft.dpi:\t192\n"), 192.0);
  EXPECT_EQ(xftDpiFromResources("*background:\tgrey\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n"), 144.0);
  EXPECT_EQ(xftDpiFromResources("Xft.dpi: 120.5"), 120.5);
  EXPECT_EQ(xftDpiFromResources("Xft.dpiscale:\t2\nXcursor.size:\t48\n"), 0.0);
  EXPECT_EQ(xftDpiFromResources("my.Xft.dpi:\t192\n"), 0.0);
}

// A frame whose every pixel is its own value, enlarged into a surface with a guard band of
// columns and rows around what is written.
TEST(FrameScale, EachPixelBecomesAWholeBlockAndNothingOutsideIsTouched) {
  std::vector<std::uint32_t> frame(400 * 300);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = 0x00010000u + static_cast<std::uint32_t>(i);
  constexpr std::uint32_t guard = 0xDEADBEEF;
  for (std::int32_t scale : {1, 2, 3, 4, 5, 8}) {
    const std::int32_t width = 400 * scale + 24, height = 300 * scale + 2;
    std::vector<std::uint32_t> surface(static_cast<std::size_t>(width) * height, guard);
    enlargeFrame(frame.data(), 400, 300, scale, reinterpret_cast<std::uint8_t*>(surface.data() + width + 8),
                 width * 4);
    std::int64_t wrong = 0;
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x) {
        const std::int32_t fx = x - 8, fy = y - 1;
        const bool inside = fx >= 0 && fy >= 0 && fx < 400 * scale && fy < 300 * scale;
        const std::uint32_t expected = inside ? frame[static_cast<std::size_t>(fy / scale) * 400 + fx / scale] : guard;
        wrong += surface[static_cast<std::size_t>(y) * width + x] != expected;
      }
    EXPECT_EQ(wrong, 0) << "scale " << scale;
  }
  // Spot checks in the design's numbers: at scale 2 the frame's (399, 299) is the block from
  // (798, 598) to (799, 599).
  std::vector<std::uint32_t> surface(800 * 600, guard);
  enlargeFrame(frame.data(), 400, 300, 2, reinterpret_cast<std::uint8_t*>(surface.data()), 3200);
  EXPECT_EQ(surface[599 * 800 + 799], 0x00010000u + 299 * 400 + 399);
  EXPECT_EQ(surface[598 * 800 + 798], 0x00010000u + 299 * 400 + 399);
  EXPECT_EQ(surface[597 * 800 + 797], 0x00010000u + 298 * 400 + 398);
  EXPECT_EQ(surface[1], 0x00010000u);
  EXPECT_EQ(surface[2], 0x00010001u);
}

TEST(FrameScale, APartOfTheFrameFillsOnlyItsPart) {
  std::vector<std::uint32_t> frame(400 * 300, 0x00ABCDEF);
  constexpr std::uint32_t guard = 0x11111111;
  std::vector<std::uint32_t> surface(800 * 600, guard);
  enlargeFrame(frame.data(), 10, 5, 2, reinterpret_cast<std::uint8_t*>(surface.data()), 3200);
  EXPECT_EQ(surface[9 * 800 + 19], 0x00ABCDEFu);
  EXPECT_EQ(surface[9 * 800 + 20], guard);
  EXPECT_EQ(surface[10 * 800 + 19], guard);
}

}  // namespace

// PNG files read as 8-bit RGBA whatever their kind, written as RGB or RGBA, refused when broken.
#include <gtest/gtest.h>
#include <png.h>

#include "png_io.h"
#include "support/fixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A PNG of another kind than ours writes, made by libpng's own simplified writer.
Bytes encodeWithLibpng(std::uint32_t format, int width, int height, const void* pixels, const void* colormap = nullptr,
                       int colormapEntries = 0) {
  // libpng's simplified API wants the structure zeroed and its version set before use.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  image.colormap_entries = static_cast<png_uint_32>(colormapEntries);
  png_alloc_size_t size = 0;
  // With no buffer this call only stores the needed byte count in size; the second call writes the
  // file. The 0 after size keeps 16-bit input at 16 bits, which the 16-bit grey case relies on,
  // and the later 0 means tightly packed rows.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap);
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap)) << image.message;
  out.resize(size);
  return out;
}

// Fit only for files of 2 x 1 pixels, since it checks that size itself. The checks are EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
Bytes decoded(const Bytes& file) {
  PngImage image;
  std::string error;
  EXPECT_TRUE(pngDecode(file.data(), file.size(), image, error)) << error;
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 1);
  return image.rgba;
}

TEST(PngRead, EveryKindOfPngBecomesEightBitRgba) {
  const std::uint8_t gray[] = {0x40, 0xC0};
  const std::uint8_t grayAlpha[] = {0x40, 0x00, 0xC0, 0xFF};
  const std::uint8_t rgb[] = {1, 2, 3, 250, 251, 252};
  // The samples are scaled, not gamma-converted: 0x8000 is 32768 * 255 / 65535 = 127.5, rounded up
  // to 128, where a conversion from linear light to sRGB would give about 188.
  const std::uint16_t gray16[] = {0xFFFF, 0x8000};
  // The indices run backwards, so the result starts with the second palette entry, 200, 100, 50
  // with alpha 0; a reader that ignored the indices would give the pixels in the wrong order.
  const std::uint8_t indices[] = {1, 0};
  const std::uint8_t palette[] = {10, 20, 30, 255, 200, 100, 50, 0};  // two RGBA entries: a 1-bit palette with tRNS
  struct Case {
    const char* name;
    Bytes file;
    Bytes rgba;
  } cases[] = {
      {"grey", encodeWithLibpng(PNG_FORMAT_GRAY, 2, 1, gray), {0x40, 0x40, 0x40, 255, 0xC0, 0xC0, 0xC0, 255}},
      {"grey with alpha", encodeWithLibpng(PNG_FORMAT_GA, 2, 1, grayAlpha), {0x40, 0x40, 0x40, 0, 0xC0, 0xC0, 0xC0, 255}},
      {"rgb", encodeWithLibpng(PNG_FORMAT_RGB, 2, 1, rgb), {1, 2, 3, 255, 250, 251, 252, 255}},
      {"16-bit grey, scaled", encodeWithLibpng(PNG_FORMAT_LINEAR_Y, 2, 1, gray16), {255, 255, 255, 255, 128, 128, 128, 255}},
      {"palette with transparency", encodeWithLibpng(PNG_FORMAT_RGBA_COLORMAP, 2, 1, indices, palette, 2),
       {200, 100, 50, 0, 10, 20, 30, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.file), c.rgba) << c.name;
}

TEST(PngWrite, RgbaKeepsAlphaAndRgbDropsIt) {
  PngImage image;
  image.width = 2;
  image.height = 1;
  // The first pixel is red yet fully transparent, so a writer that multiplied colour by alpha
  // would lose the 255.
  image.rgba = {255, 0, 0, 0, 9, 8, 7, 200};
  EXPECT_EQ(decoded(pngEncode(image, PngChannels::Rgba)), image.rgba);
  // Dropping alpha leaves the colours unblended: 9, 8, 7 stays as it is despite its alpha of 200,
  // and reading fills in 255.
  EXPECT_EQ(decoded(pngEncode(image, PngChannels::Rgb)), (Bytes{255, 0, 0, 255, 9, 8, 7, 255}));
}

TEST(PngRead, RefusesWhatIsNoWholePng) {
  TemporaryFolder folder;
  PngImage image;
  image.width = 16;
  image.height = 16;
  image.rgba.assign(16 * 16 * 4, 77);
  const Bytes good = pngEncode(image, PngChannels::Rgba);
  // The text is longer than the 8-byte PNG signature, so it is refused for its content, while the
  // empty file has nothing to compare. The halved file still has its signature and gets the other
  // message.
  struct Case {
    const char* name;
    Bytes file;
    const char* error;
  } cases[] = {
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG file"},
      {"empty", Bytes{}, "not a PNG file"},
      {"cut in half", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)), "not a readable PNG"},
  };
  for (const Case& c : cases) {
    writeFile("case.png", c.file);
    // A fresh image for each case, so the check that rgba is empty cannot be upset by an earlier
    // read.
    PngImage read;
    std::string error;
    EXPECT_FALSE(pngRead("case.png", read, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(read.rgba.empty()) << c.name;
  }
  PngImage read;
  std::string error;
  EXPECT_FALSE(pngRead("missing.png", read, error));
  // The whole message is compared here, so this relies on the system's usual English wording for a
  // missing file.
  EXPECT_EQ(error, "cannot open: No such file or directory");
}

TEST(PngWrite, AFailedWriteLeavesNothing) {
  TemporaryFolder folder;
  PngImage image;
  image.width = 1;
  image.height = 1;
  image.rgba = {1, 2, 3, 4};
  std::string error;
  EXPECT_FALSE(pngWrite("no-such-folder/out.png", image, PngChannels::Rgb, error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  PngImage wrong = image;
  // A 1 x 1 image needs 4 bytes even when written as RGB, as PngImage holds RGBA; this one has 3.
  wrong.rgba.pop_back();  // fewer bytes than its size needs
  EXPECT_FALSE(pngWrite("out.png", wrong, PngChannels::Rgba, error));
  EXPECT_FALSE(fileExists("out.png"));
  // The same name and channels now succeed with the full 4 bytes, which shows that the refusal
  // above came from the short pixel data and not from the path.
  ASSERT_TRUE(pngWrite("out.png", image, PngChannels::Rgba, error)) << error;
  PngImage back;
  ASSERT_TRUE(pngRead("out.png", back, error)) << error;
  EXPECT_EQ(back.rgba, image.rgba);
}

}  // namespace

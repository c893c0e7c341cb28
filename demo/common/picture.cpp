#include "picture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace demo {

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File openFile(const std::string& path, const char* mode) {
  File file(std::fopen(path.c_str(), mode));
  if (!file) throw std::runtime_error(path + ": cannot open");
  return file;
}

}  // namespace

Picture makePicture(int width, int height, uint32_t fill) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<size_t>(width) * height, fill);
  return picture;
}

void paintOpaque(Picture& picture, int samplesPerAxis, const ColorFunction& colorAt) {
  const double step = 1.0 / samplesPerAxis;
  const double share = 1.0 / (samplesPerAxis * samplesPerAxis);
  for (int row = 0; row < picture.height; ++row) {
    for (int column = 0; column < picture.width; ++column) {
      Color sum;
      for (int j = 0; j < samplesPerAxis; ++j)
        for (int i = 0; i < samplesPerAxis; ++i)
          sum = add(sum, colorAt(column + (i + 0.5) * step, row + (j + 0.5) * step));
      setPixel(picture, column, row, packVisible(scale(sum, share)));
    }
  }
}

void paintSprite(Picture& picture, int samplesPerAxis, const ShapeFunction& shape,
                 const ColorFunction& backdrop, double minimumCoverage) {
  const double step = 1.0 / samplesPerAxis;
  const int total = samplesPerAxis * samplesPerAxis;
  for (int row = 0; row < picture.height; ++row) {
    for (int column = 0; column < picture.width; ++column) {
      Color sum;
      int covered = 0;
      for (int j = 0; j < samplesPerAxis; ++j) {
        for (int i = 0; i < samplesPerAxis; ++i) {
          ShapeSample s = shape(column + (i + 0.5) * step, row + (j + 0.5) * step);
          if (s.inside) {
            sum = add(sum, s.color);
            ++covered;
          }
        }
      }
      double coverage = static_cast<double>(covered) / total;
      if (covered == 0 || coverage < minimumCoverage) {
        setPixel(picture, column, row, kTransparentKey);
        continue;
      }
      Color inside = scale(sum, 1.0 / covered);
      Color under = backdrop(column + 0.5, row + 0.5);
      setPixel(picture, column, row, packVisible(mix(under, inside, coverage)));
    }
  }
}

uint32_t pixelAt(const Picture& picture, int x, int y) {
  return picture.pixels[static_cast<size_t>(y) * picture.width + x];
}

Color colorAt(const Picture& picture, int x, int y) { return colorFromHex(pixelAt(picture, x, y)); }

void setPixel(Picture& picture, int x, int y, uint32_t value) {
  picture.pixels[static_cast<size_t>(y) * picture.width + x] = value;
}

void writePng(const Picture& picture, const std::string& path) {
  // The tools that pack a skin or a package read transparency from alpha (an opaque pure red stays
  // visible as 0xFE0000), so a picture with keyed pixels is written with alpha 0 there.
  const bool keyed = std::find(picture.pixels.begin(), picture.pixels.end(), kTransparentKey) != picture.pixels.end();
  const int channels = keyed ? 4 : 3;
  // Written under a temporary name and renamed, so a failed run never leaves half a picture.
  const std::string temporary = path + ".part";
  {
    File file = openFile(temporary, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) throw std::runtime_error(path + ": out of memory");
    // Automatic objects live from before the setjmp, so a libpng error leaves none half-built.
    std::vector<png_byte> line(static_cast<size_t>(picture.width) * channels);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      throw std::runtime_error(path + ": cannot write PNG");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, picture.width, picture.height, 8, keyed ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < picture.height; ++row) {
      for (int column = 0; column < picture.width; ++column) {
        uint32_t p = pixelAt(picture, column, row);
        png_byte* out = &line[static_cast<size_t>(column) * channels];
        out[0] = (p >> 16) & 0xff;
        out[1] = (p >> 8) & 0xff;
        out[2] = p & 0xff;
        if (keyed) out[3] = p == kTransparentKey ? 0 : 255;
      }
      png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0) throw std::runtime_error(path + ": cannot write");
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0)
    throw std::runtime_error(path + ": cannot rename " + temporary);
}

Picture readPng(const std::string& path) {
  File file = openFile(path, "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) throw std::runtime_error(path + ": out of memory");
  Picture picture;
  std::vector<png_byte> line;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error(path + ": not a readable PNG");
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // Whatever the file holds, read it as 8-bit RGBA; a mostly transparent pixel is the key, as the
  // packing tools take it.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  int width = static_cast<int>(png_get_image_width(png, info));
  int height = static_cast<int>(png_get_image_height(png, info));
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * height);
  line.resize(png_get_rowbytes(png, info));
  for (int row = 0; row < height; ++row) {
    png_read_row(png, line.data(), nullptr);
    for (int column = 0; column < width; ++column) {
      const png_byte* in = &line[static_cast<size_t>(column) * 4];
      uint32_t r = in[0], g = in[1], b = in[2];
      setPixel(picture, column, row, in[3] < 128 ? kTransparentKey : (r << 16) | (g << 8) | b);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

}  // namespace demo

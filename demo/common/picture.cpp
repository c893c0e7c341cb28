/*
 * Fills pixel rectangles by sampling caller-supplied functions and moves them to and from PNG
 * files. Both painters sum floating-point colours over a grid of points inside the pixel and round
 * once, when the result is packed. Transparency lives in the pixel value itself: paintSprite
 * stores the key, writePng turns it into alpha 0 and readPng turns low alpha back into it. Pixels
 * are indexed row by row without a bounds check, so callers must keep x and y inside the picture.
 */
#include "common/picture.h"

#include <algorithm>
#include <stdexcept>

#include "png_io.h"

Picture makePicture(int width, int height, uint32_t fill) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  // The cast comes before the multiplication so that the product is computed in size_t and not in
  // int.
  picture.pixels.assign(static_cast<size_t>(width) * height, fill);
  return picture;
}

void paintOpaque(Picture& picture, int samplesPerAxis, const ColorFunction& colorAt) {
  // With 4 samples per axis the points lie at 0.125, 0.375, 0.625 and 0.875 across the pixel, and
  // each weighs 1/16.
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
      // The test for zero stands on its own because a minimumCoverage of 0 would otherwise let an
      // empty pixel reach the division by covered. With 16 samples and a minimum of 0.3, 4 hits
      // (0.25) give the key and 5 (0.3125) are drawn.
      if (covered == 0 || coverage < minimumCoverage) {
        setPixel(picture, column, row, transparentKey);
        continue;
      }
      // Dividing by the hits and not by total keeps the shape's colour undimmed; coverage then
      // counts once, as the blend weight.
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
  const bool keyed = std::find(picture.pixels.begin(), picture.pixels.end(), transparentKey) != picture.pixels.end();
  PngImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.rgba.resize(picture.pixels.size() * 4);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const uint32_t p = picture.pixels[i];
    image.rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
    image.rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    image.rgba[i * 4 + 2] = static_cast<uint8_t>(p);
    image.rgba[i * 4 + 3] = p == transparentKey ? 0 : 255;
  }
  std::string error;
  if (!pngWrite(path, image, keyed ? PngChannels::Rgba : PngChannels::Rgb, error))
    throw std::runtime_error(path + ": " + error);
}

Picture readPng(const std::string& path) {
  PngImage image;
  std::string error;
  if (!pngRead(path, image, error)) throw std::runtime_error(path + ": " + error);
  Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  // A mostly transparent pixel is the key, as the packing tools take it.
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const uint8_t* in = &image.rgba[i * 4];
    // Alpha 127 gives the key; 128 and above keeps the colour unblended and drops the alpha.
    picture.pixels[i] = in[3] < 128 ? transparentKey : (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
  }
  return picture;
}


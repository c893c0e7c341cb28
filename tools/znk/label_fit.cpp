/*
 * Makes the square label of picturePixels a side from an image of any shape. fitLabel chooses the
 * centre square and words the report, axisTaps works out which source samples feed each output
 * sample, and resample applies those taps along the rows and then along the columns. One set of
 * taps serves both passes because source and result are both square.
 */
#include "label_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/package.h"

namespace {

// Which source samples (and how much of each) make one output sample along one axis.
struct Tap {
  int source;
  float weight;
};
using Taps = std::vector<std::vector<Tap>>;

// The weights of one output sample add up to 1. Shrinking 3 to 2 has scale 1.5: output 0 covers 0
// to 1.5, so it takes 1 / 1.5 = 0.667 of sample 0 and 0.5 / 1.5 = 0.333 of sample 1.
Taps axisTaps(int from, int to) {
  Taps taps(static_cast<std::size_t>(to));
  const double scale = static_cast<double>(from) / to;
  for (int d = 0; d < to; ++d) {
    std::vector<Tap>& t = taps[static_cast<std::size_t>(d)];
    if (from > to) {
      const double a = d * scale, b = (d + 1) * scale;
      for (int s = static_cast<int>(std::floor(a)); s < static_cast<int>(std::ceil(b)) && s < from; ++s) {
        const double covered = std::min<double>(b, s + 1) - std::max<double>(a, s);
        if (covered > 0) t.push_back({s, static_cast<float>(covered / scale)});
      }
    } else {
      // Lines up pixel centres. From 2 to 4, output 1 lies at 1.5 * 0.5 - 0.5 = 0.25: 0.75 of
      // sample 0 and 0.25 of sample 1. Output 0 would lie at -0.25 and is clamped to the edge.
      // With equal sizes each output is one sample at weight 1.
      const double x = std::clamp((d + 0.5) * scale - 0.5, 0.0, static_cast<double>(from - 1));
      const int s = static_cast<int>(x);
      const double f = x - s;
      t.push_back({s, static_cast<float>(1.0 - f)});
      if (s + 1 < from && f > 0) t.push_back({s + 1, static_cast<float>(f)});
    }
  }
  return taps;
}

// Resamples the square of `side` pixels at (left, top) of the image to label x label pixels.
PngImage resample(const PngImage& image, int left, int top, int side, int label) {
  // Alpha-weighted colour, so that averaging treats a transparent pixel's colour as absent. One row at
  // a time: a whole weighted copy of a large picture would cost 16 bytes a pixel.
  const Taps taps = axisTaps(side, label);
  std::vector<float> weighted(static_cast<std::size_t>(side) * 4);
  // The result of the first pass: `side` rows, each already `label` pixels wide.
  std::vector<float> rows(static_cast<std::size_t>(side) * label * 4, 0.0f);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(top + y) * image.width + left + x) * 4;
      float* w = weighted.data() + static_cast<std::size_t>(x) * 4;
      const float alpha = p[3] / 255.0f;
      for (int c = 0; c < 3; ++c) w[c] = p[c] * alpha;
      w[3] = p[3];
    }
    for (int x = 0; x < label; ++x)
      for (const Tap& t : taps[static_cast<std::size_t>(x)])
        for (int c = 0; c < 4; ++c)
          rows[(static_cast<std::size_t>(y) * label + x) * 4 + c] +=
              t.weight * weighted[static_cast<std::size_t>(t.source) * 4 + c];
  }
  std::vector<float> out(static_cast<std::size_t>(label) * label * 4, 0.0f);
  for (int y = 0; y < label; ++y)
    for (const Tap& t : taps[static_cast<std::size_t>(y)])
      for (int x = 0; x < label; ++x)
        for (int c = 0; c < 4; ++c)
          out[(static_cast<std::size_t>(y) * label + x) * 4 + c] +=
              t.weight * rows[(static_cast<std::size_t>(t.source) * label + x) * 4 + c];

  PngImage result;
  result.width = result.height = label;
  result.rgba.resize(out.size());
  for (std::size_t i = 0; i < out.size(); i += 4) {
    const float alpha = std::clamp(out[i + 3], 0.0f, 255.0f);
    for (int c = 0; c < 3; ++c) {
      // Undoes the weighting. An opaque 200 averaged equally with a transparent pixel gives 100 at
      // alpha 127.5, and 100 * 255 / 127.5 is 200 again.
      const float colour = alpha > 0 ? out[i + c] * 255.0f / alpha : 0.0f;
      result.rgba[i + c] = static_cast<std::uint8_t>(std::lround(std::clamp(colour, 0.0f, 255.0f)));
    }
    result.rgba[i + 3] = static_cast<std::uint8_t>(std::lround(alpha));
  }
  return result;
}

std::string dimensions(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

PngImage fitLabel(const PngImage& image, std::string& how) {
  const int side = std::min(image.width, image.height);
  // An odd surplus loses its extra column or row at the right or bottom: 301 x 256 drops 22
  // columns on the left and 23 on the right.
  const int left = (image.width - side) / 2, top = (image.height - side) / 2;
  const std::string size = dimensions(picturePixels, picturePixels);
  if (image.width == picturePixels && image.height == picturePixels) {
    how = size + ", used as it is";
    return image;
  }
  if (image.width == image.height)
    how = "scaled from " + dimensions(image.width, image.height) + " to " + size;
  else if (side == picturePixels)
    how = "cropped from " + dimensions(image.width, image.height) + " to its centre " + size;
  else
    how = "cropped from " + dimensions(image.width, image.height) + " to its centre " + dimensions(side, side) +
          " and scaled to " + size;
  return resample(image, left, top, side, picturePixels);
}

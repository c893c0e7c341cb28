#include "label/label_art.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "common/shapes.h"
#include "common/text_mask.h"

namespace {

constexpr int labelSize = 256;
constexpr double labelCentre = 128.0;        // pixel k covers k..k+1, so this is pixel 127.5's centre
constexpr double discRadius = 127.6;
constexpr double labelRadius = 47.0;
constexpr double holeRadius = 3.6;
constexpr double textRadius = 42.5;     // print keeps inside the label's printed ring

ShapeSample discAt(const LabelDesign& design, double x, double y) {
  double r = circleDistance(x, y, labelCentre, labelCentre);
  if (r > discRadius || r < holeRadius) return {};
  double angle = std::atan2(y - labelCentre, x - labelCentre);
  if (r < labelRadius) {
    // Paper, a touch lighter towards the middle, with a printed ring near its edge.
    Color c = mix(design.paper, scale(design.paper, 0.86), r / labelRadius);
    if (std::abs(r - 44.6) < 0.55) c = mix(c, design.ink, 0.7);
    if (r < holeRadius + 1.0) c = mix(c, colorFromHex(0x202020), 0.5);
    return {true, c};
  }
  // Vinyl: near black, with two broad glints that turn with the record and show it spinning.
  Color vinyl = colorFromHex(0x111113);
  double glint = std::pow(std::abs(std::cos(angle - 0.6)), 24.0);
  vinyl = mix(vinyl, colorFromHex(0x3a3b40), 0.45 * glint);
  if (r > 50.0 && r < 125.0) {
    // Fine grooves: a faint ripple of brightness, too shallow to flicker when turned.
    vinyl = scale(vinyl, 1.0 + 0.12 * std::sin(r * 2.0 * pi / 1.7));
  } else if (r <= 50.0) {
    vinyl = mix(vinyl, colorFromHex(0x050506), 0.6);  // the smooth run-out around the label
  } else {
    // The rounded edge catches a little light.
    vinyl = mix(vinyl, colorFromHex(0x34353a), 0.5 * (0.5 + 0.5 * std::cos(angle + 2.35)));
  }
  return {true, vinyl};
}

// The widest line of text that fits inside radius textRadius with its ink box between two
// heights measured from the centre (negative above it).
double chordWidth(double top, double bottom) {
  double far = std::max(std::abs(top), std::abs(bottom));
  return far >= textRadius ? 0.0 : 2.0 * std::sqrt(textRadius * textRadius - far * far);
}

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

struct PlacedLine {
  TextMask mask;
  double centreY;
};

// Sets text as large as it will go (up to maxSize) in the band between two heights from the centre,
// on one line or, failing a good size, on two lines broken between words.
std::vector<PlacedLine> fitText(const std::string& font, const std::string& text, double bandTop,
                                double bandBottom, double maxSize, double minSize) {
  auto fitsOneLine = [&](const TextMask& m, double centreY) {
    return m.height <= bandBottom - bandTop &&
           m.width <= chordWidth(centreY - m.height / 2.0, centreY + m.height / 2.0);
  };
  const double middle = (bandTop + bandBottom) / 2.0;
  double oneLineSize = 0;
  TextMask oneLine;
  for (double size = maxSize; size >= minSize; size -= 0.5) {
    TextMask m = renderText(font, text, size);
    if (fitsOneLine(m, middle)) {
      oneLineSize = size;
      oneLine = m;
      break;
    }
  }
  std::vector<std::string> words = splitWords(text);
  if (oneLineSize >= maxSize * 0.75 || words.size() < 2) {
    if (oneLineSize == 0) throw std::runtime_error("\"" + text + "\" does not fit on the label");
    return {{oneLine, middle}};
  }
  // Two lines: try every break and keep the one that allows the largest letters.
  std::vector<PlacedLine> best;
  double bestSize = oneLineSize;
  for (size_t split = 1; split < words.size(); ++split) {
    std::string first, second;
    for (size_t i = 0; i < words.size(); ++i) (i < split ? first : second) += (i == 0 || i == split ? "" : " ") + words[i];
    for (double size = maxSize; size > bestSize; size -= 0.5) {
      TextMask a = renderText(font, first, size), b = renderText(font, second, size);
      double gap = size * 0.22;
      double lineHeight = std::max(a.height, b.height);
      double total = 2 * lineHeight + gap;
      if (total > bandBottom - bandTop) continue;
      double y1 = middle - (gap + lineHeight) / 2.0, y2 = middle + (gap + lineHeight) / 2.0;
      if (fitsOneLine(a, y1) && fitsOneLine(b, y2)) {
        bestSize = size;
        best = {{a, y1}, {b, y2}};
        break;
      }
    }
  }
  if (best.empty()) {
    if (oneLineSize == 0) throw std::runtime_error("\"" + text + "\" does not fit on the label");
    return {{oneLine, middle}};
  }
  return best;
}

}  // namespace

Picture paintLabel(const LabelDesign& design) {
  Picture picture = makePicture(labelSize, labelSize);
  // The disc's edge blends into a dark grey: the turntable's inner rim and the strip's wells, the
  // two places a label is drawn, are both that dark.
  paintSprite(picture, 4, [&](double x, double y) { return discAt(design, x, y); },
              [](double, double) { return colorFromHex(0x222327); }, 0.3);

  for (const PlacedLine& line : fitText(design.boldFontPath, design.name, -40.0, -7.0, 24.0, 7.0))
    drawText(picture, line.mask, labelCentre, labelCentre + line.centreY, design.ink);
  for (const PlacedLine& line : fitText(design.fontPath, design.subtitle, 12.0, 24.0, 10.0, 5.0))
    drawText(picture, line.mask, labelCentre, labelCentre + line.centreY, design.ink, 0.9);
  // The small print of a real label: speed either side of the hole, the house's name below.
  TextMask speed = renderText(design.fontPath, "33\xe2\x85\x93", 7.0);
  drawText(picture, speed, labelCentre - 22.0, labelCentre, design.ink, 0.75);
  TextMask side = renderText(design.boldFontPath, "A", 8.0);
  drawText(picture, side, labelCentre + 22.0, labelCentre, design.ink, 0.75);
  TextMask house = renderText(design.boldFontPath, "ZUNK! RECORDS", 5.5, 0.6);
  drawText(picture, house, labelCentre, labelCentre + 32.5, design.ink, 0.8);
  return picture;
}


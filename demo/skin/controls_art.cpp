#include "skin/controls_art.h"

#include <algorithm>
#include <cmath>

#include "common/shapes.h"
#include "skin/background_art.h"
#include "skin/skin_layout.h"

namespace {

// Inside a triangle whose corners are given in either order.
bool insideTriangle(double x, double y, double ax, double ay, double bx, double by, double cx,
                    double cy) {
  auto side = [&](double px, double py, double qx, double qy) {
    return (qx - px) * (y - py) - (qy - py) * (x - px);
  };
  double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

ShapeSample knobAt(double x, double y) {
  double box = roundedBoxDistance(x, y, 0.5, 0.5, 27.5, 17.5, 3.5);
  if (box > 0) return {};
  double fy = y / 18.0;
  // A satin cap, lit from above, with grip ridges either side of the centre mark.
  Color c = mix(colorFromHex(0xd2d6dc), colorFromHex(0x5e626a), fy);
  bool ridge = std::fmod(y, 3.0) < 1.0 && std::abs(y - 9.0) > 2.5;
  if (ridge) c = scale(c, 0.72);
  if (std::abs(y - 9.0) < 1.0 && x > 3.0 && x < 25.0) c = amberLight();
  // Bevel: a bright top lip, a dark bottom lip.
  if (box > -1.2) c = y < 9.0 ? mix(c, colorFromHex(0xf4f6f8), 0.6) : mix(c, colorFromHex(0x202226), 0.7);
  return {true, c};
}

}  // namespace

Picture paintKnob() {
  Picture picture = makePicture(knobWidth, knobHeight);
  // The knob's top-left pixel lands on (309, 187) at full volume; the deck around the track looks
  // the same all the way down, so that is the backdrop for its edges.
  const double left = knobX - knobWidth / 2, top = knobTopY - knobHeight / 2;
  paintSprite(picture, 4, knobAt,
              [=](double x, double y) { return backgroundColorAt(left + x, top + y); }, 0.3);
  return picture;
}

Picture paintArrow(ArrowSide side, bool on) {
  Picture picture = makePicture(arrowWidth, arrowHeight);
  const bool left = side == ArrowSide::Left;
  auto shape = [=](double x, double y) -> ShapeSample {
    double box = roundedBoxDistance(x, y, 1.0, 2.0, 19.0, 43.0, 4.0);
    if (box > 0) return {};
    // The arrow points outwards, towards the packages that are out of sight.
    double tip = left ? 5.5 : 14.5, back = left ? 13.5 : 6.5;
    double cy = 22.5;
    Color face = mix(colorFromHex(0x34373d), colorFromHex(0x16171a), clamp01((y - 2.0) / 41.0));
    double glowDistance = std::hypot((x - (tip + back) / 2) * 1.4, (y - cy) * 0.8);
    if (on) face = mix(face, amberLight(), 0.35 * (1.0 - smoothStep(2.0, 14.0, glowDistance)));
    Color c = face;
    if (insideTriangle(x, y, tip, cy, back, cy - 8.0, back, cy + 8.0))
      c = on ? mix(amberLight(), colorFromHex(0xfff1d6), clamp01(1.0 - glowDistance / 6.0))
             : colorFromHex(0x5a5e66);
    // The bevel: lit along the top, in shade along the bottom, shading smoothly between.
    if (box > -1.0)
      c = mix(c, mix(colorFromHex(0x7a7e86), colorFromHex(0x050506), smoothStep(4.0, 41.0, y)), 0.7);
    return {true, c};
  };
  const double column = left ? 0.0 : windowWidth - arrowWidth;
  paintSprite(picture, 4, shape, [=](double x, double y) { return backgroundColorAt(column + x, y); },
              0.3);
  return picture;
}


#include "skin/tonearm_art.h"

#include <array>
#include <cmath>

#include "common/shapes.h"
#include "skin/skin_layout.h"

namespace {

struct Vec {
  double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
Vec direction(double angle) { return {std::cos(angle), std::sin(angle)}; }
// The right-hand side of a direction on screen (y down): up turns into right.
Vec rightOf(Vec d) { return {-d.y, d.x}; }

// The headshell is turned this far from the pivot–needle line, towards the spindle, as real
// headshells are; the tube bends to meet it.
constexpr double headshellOffset = -0.2;
constexpr double tubeHalfWidth = 3.2;

struct Frame {
  Vec origin, forward, right;
  double along(Vec p) const { return dot(p - origin, forward); }
  double across(Vec p) const { return dot(p - origin, right); }
};

struct ArmGeometry {
  Vec pivot;
  Vec needle;
  Frame arm;        // origin at the pivot, forward towards the needle
  Frame headshell;  // origin at the needle, forward along the headshell
  std::array<Vec, 65> tube;  // the bent tube as a polyline from the pivot to the headshell collar
};

ArmGeometry makeGeometry() {
  ArmGeometry g;
  g.pivot = {pivotU, pivotV};
  Vec d = direction(needleDirection);
  g.needle = g.pivot + d * (needleDistance / screenPerTexel);
  g.arm = {g.pivot, d, rightOf(d)};
  Vec h = direction(needleDirection + headshellOffset);
  g.headshell = {g.needle, h, rightOf(h)};
  // A quadratic curve from the pivot that ends along the headshell's axis, so tube and headshell
  // meet without a kink.
  Vec end = g.needle - h * 34.0;
  Vec control = end - h * 52.0;
  for (size_t i = 0; i < g.tube.size(); ++i) {
    double t = static_cast<double>(i) / (g.tube.size() - 1);
    g.tube[i] = g.pivot * ((1 - t) * (1 - t)) + control * (2 * t * (1 - t)) + end * (t * t);
  }
  return g;
}

const ArmGeometry& geometry() {
  static const ArmGeometry g = makeGeometry();
  return g;
}

// Polished round metal: a broad diffuse shading across, a highlight off-centre towards
// the light (which comes from the arm's left at rest).
Color cylinder(double across, Color dark, Color light, double shine) {
  double t = std::clamp(across, -1.0, 1.0);
  double diffuse = 0.25 + 0.75 * std::sqrt(1.0 - t * t);
  Color c = mix(dark, light, diffuse);
  double highlight = std::exp(-std::pow((t + 0.38) / 0.2, 2.0));
  return mix(c, colorFromHex(0xffffff), shine * highlight);
}

Color chrome(double across) {
  return cylinder(across, colorFromHex(0x3e4249), colorFromHex(0xd4d8de), 0.85);
}

ShapeSample hit(Color c) { return {true, c}; }

// Distance from p to the tube's centre line, with the side it lies on.
double tubeAcross(const ArmGeometry& g, Vec p, double& along) {
  double best = 1e9, signedBest = 0;
  along = 0;
  for (size_t i = 0; i + 1 < g.tube.size(); ++i) {
    Vec a = g.tube[i], b = g.tube[i + 1];
    Vec ab = b - a;
    double t = clamp01(dot(p - a, ab) / dot(ab, ab));
    Vec q = a + ab * t;
    double dist = std::hypot(p.x - q.x, p.y - q.y);
    if (dist < best) {
      best = dist;
      signedBest = cross(ab, p - a) > 0 ? dist : -dist;
      along = (i + t) / (g.tube.size() - 1);
    }
  }
  return signedBest;
}

ShapeSample cartridge(const ArmGeometry& g, Vec p) {
  const Frame& f = g.headshell;
  double s = f.along(p), t = f.across(p);
  // The cartridge body, black, its front edge just ahead of the stylus.
  if (roundedBoxDistance(s, t, -17.0, -5.0, 3.5, 5.0, 1.5) < 0) {
    Color body = cylinder(t / 5.0, colorFromHex(0x0c0c0d), colorFromHex(0x34363a), 0.25);
    // An amber maker's stripe, and the stylus guard at the front.
    if (std::abs(s + 9.0) < 1.3) body = mix(body, amberLight(), 0.85);
    if (s > 0.5 && std::abs(t) < 1.6) body = colorFromHex(0xd8dadf);
    return hit(body);
  }
  // Two mounting screws on the headshell, either side of the cartridge.
  for (double side : {-6.0, 6.0}) {
    if (std::hypot(s + 11.0, t - side) < 1.3) return hit(colorFromHex(0x2a2b2f));
  }
  // The headshell plate, narrowing towards the tube.
  double halfWidth = 7.2 - 2.6 * clamp01(-(s + 16.0) / 14.0);
  if (s > -30.0 && s < 5.0 && std::abs(t) < halfWidth) {
    double front = roundedBoxDistance(s, t, -40.0, -halfWidth, 5.0, halfWidth, 3.0);
    if (front < 0)
      return hit(mix(cylinder(t / halfWidth, colorFromHex(0x4a4e56), colorFromHex(0xc8ccd3), 0.5),
                     colorFromHex(0x2c2e33), std::abs(t) > halfWidth - 0.8 ? 0.6 : 0.0));
  }
  // The finger lift, bent out to the right.
  if (segmentDistance(s, t, -5.0, 6.0, -1.0, 15.0) < 1.4)
    return hit(cylinder((s + 3.0) / 3.0, colorFromHex(0x4a4e56), colorFromHex(0xcfd3d9), 0.6));
  // The collar where the tube enters the headshell.
  if (s > -36.0 && s <= -29.0 && std::abs(t) < 4.0)
    return hit(cylinder(t / 4.0, colorFromHex(0x26282c), colorFromHex(0x8a8f98), 0.5));
  return {};
}

ShapeSample pivotCap(const ArmGeometry& g, Vec p) {
  double r = std::hypot(p.x - g.pivot.x, p.y - g.pivot.y);
  if (r < 12.5) {
    // Turned metal dome: brightest towards the light, a dark ring round the bearing screw.
    double lit = clamp01(1.0 - std::hypot(p.x - (g.pivot.x - 4), p.y - (g.pivot.y - 4)) / 17.0);
    Color c = mix(colorFromHex(0x34373d), colorFromHex(0xeef0f4), lit);
    c = scale(c, 1.0 - 0.1 * (0.5 + 0.5 * std::sin(r * 2.6)));
    if (std::abs(r - 11.8) < 0.8) c = mix(c, colorFromHex(0x1a1b1e), 0.7);
    if (std::abs(r - 5.5) < 0.7) c = mix(c, colorFromHex(0x202226), 0.8);
    if (r < 2.2) c = colorFromHex(0x18191c);
    return hit(c);
  }
  // The gimbal yoke, across the arm under the cap.
  const Frame& f = g.arm;
  double s = f.along(p), t = f.across(p);
  if (roundedBoxDistance(s, t, -4.5, -17.0, 4.5, 17.0, 2.5) < 0)
    return hit(cylinder(s / 4.5, colorFromHex(0x202226), colorFromHex(0x80858e), 0.4));
  return {};
}

ShapeSample counterweight(const ArmGeometry& g, Vec p) {
  const Frame& f = g.arm;
  double s = f.along(p), t = f.across(p);
  if (roundedBoxDistance(s, t, -30.0, -11.0, -15.0, 11.0, 3.0) < 0) {
    Color c = cylinder(t / 11.0, colorFromHex(0x1c1d20), colorFromHex(0x9ca1aa), 0.55);
    // Knurled rings to grip it by.
    if (std::fmod(-s, 3.0) < 0.9 && s < -17.5) c = scale(c, 0.6);
    return hit(c);
  }
  // The stub the weight turns on.
  if (s > -16.0 && s < 0.0 && std::abs(t) < 3.2) return hit(chrome(t / 3.2));
  return {};
}

ShapeSample armAt(double u, double v) {
  const ArmGeometry& g = geometry();
  Vec p{u, v};
  if (ShapeSample s = pivotCap(g, p); s.inside) return s;
  if (ShapeSample s = cartridge(g, p); s.inside) return s;
  double along;
  double across = tubeAcross(g, p, along);
  if (std::abs(across) < tubeHalfWidth && along > 0.0) return hit(chrome(across / tubeHalfWidth));
  if (ShapeSample s = counterweight(g, p); s.inside) return s;
  return {};
}

}  // namespace

Texel needleTexel() { return {geometry().needle.x, geometry().needle.y}; }

Picture paintTonearm() {
  Picture picture = makePicture(armTextureSize, armTextureSize);
  // The arm crosses dark vinyl, the dark deck and only briefly the silver rim: its edges blend
  // into a dark tone, which reads as a fine outline wherever it lies.
  paintSprite(picture, 4, armAt, [](double, double) { return armEdgeColor(); }, 0.3);
  return picture;
}


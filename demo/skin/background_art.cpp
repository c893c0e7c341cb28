#include "skin/background_art.h"

#include <cmath>

#include "common/shapes.h"
#include "common/text_mask.h"
#include "skin/skin_layout.h"

namespace {

// Light falls from the top left: surfaces facing it are brighter, bevels catch it there.
constexpr double lightAngle = -2.35;

double edge(double distance) { return 1.0 - smoothStep(-0.5, 0.5, distance); }

// How much a bevel ring at this angle catches the light: 1 towards the light, 0 away from it.
double facing(double angle) { return 0.5 + 0.5 * std::cos(angle - lightAngle); }

Color deck(double x, double y) {
  Color c = deckColor();
  // Brushed metal: fine streaks along x, barely varying across.
  double streak = valueNoise(x, y * 9.0, 23.0, 1) - 0.5;
  double grain = hashNoise(static_cast<int64_t>(std::floor(y * 2)), 77) - 0.5;
  c = scale(c, 1.0 + 0.05 * streak + 0.03 * grain);
  // A soft sheen across the deck from the top left.
  double sheen = 0.10 * (1.0 - y / windowHeight) * (1.0 - 0.5 * x / windowWidth);
  return mix(c, colorFromHex(0x6a6e78), sheen);
}

void strip(double x, double y, Color& c) {
  if (y < stripBottom) {
    // Black glass: a highlight along the top edge, a little lighter where the light comes from.
    c = stripColor();
    c = mix(c, colorFromHex(0x2e3036), 0.35 * (1.0 - smoothStep(0.0, 6.0, y)));
    c = mix(c, colorFromHex(0x24262b), 0.25 * (1.0 - x / windowWidth));
    // The lit lower lip of the band.
    c = mix(c, colorFromHex(0x50545c), edge(std::abs(y - 44.5) - 0.5));
  } else {
    // The band's shadow on the deck.
    c = scale(c, 1.0 - 0.45 * (1.0 - smoothStep(45.0, 50.0, y)));
  }
}

void slotWells(double x, double y, Color& c) {
  if (y > stripBottom) return;
  for (int slot = 0; slot < slotCount; ++slot) {
    double cx = slotX(slot), cy = slotY;
    double d = circleDistance(x, y, cx, cy);
    if (d > 24.0) continue;
    double angle = std::atan2(y - cy, x - cx);
    // A round recess: its floor darker at the top, where the rim throws its shadow.
    Color floor = mix(colorFromHex(0x0a0b0d), colorFromHex(0x17181c), clamp01((y - cy) / 22.0 + 0.4));
    c = mix(c, floor, edge(d - 22.0));
    // The rim: dark where it faces the light (the inside wall is in shade), lit opposite.
    Color rim = mix(colorFromHex(0x5a5e68), colorFromHex(0x050506), facing(angle));
    c = mix(c, rim, edge(std::abs(d - 22.6) - 0.7));
  }
}

void platter(double x, double y, Color& c) {
  double d = circleDistance(x, y, recordX, recordY);
  double angle = std::atan2(y - recordY, x - recordX);
  if (d > platterRadius) {
    // Its shadow on the deck, thrown down and to the right.
    double ds = circleDistance(x, y, recordX + 2.0, recordY + 3.0);
    c = scale(c, 1.0 - 0.55 * (1.0 - smoothStep(platterRadius - 1.0, platterRadius + 5.0, ds)));
    return;
  }
  // The rubber mat: only seen through a record's spindle hole.
  Color mat = scale(colorFromHex(0x1a1a1d), 1.0 + 0.08 * std::sin(d * 1.7));
  // The rim: turned aluminium whose circular brushing shows as broad bright and dark wedges.
  double wedges = 0.55 + 0.22 * std::cos(2.0 * (angle - lightAngle)) + 0.06 * std::cos(6.0 * angle);
  Color rim = mix(colorFromHex(0x3c4046), colorFromHex(0xe4e8ee), clamp01(wedges));
  // A row of strobe dots around the rim.
  constexpr int dotCount = 180;
  double dotAngle = std::round(angle / (2.0 * pi) * dotCount) * (2.0 * pi / dotCount);
  double dot = circleDistance(x, y, recordX + 118.2 * std::cos(dotAngle),
                              recordY + 118.2 * std::sin(dotAngle));
  rim = mix(rim, colorFromHex(0x2a2c30), edge(dot - 1.0));
  // Bevels: the outer edge catches the light, the inner step into the mat is dark.
  rim = mix(rim, mix(colorFromHex(0x6c7078), colorFromHex(0xffffff), facing(angle)),
            edge(std::abs(d - 120.5) - 0.5));
  rim = mix(rim, colorFromHex(0x202226), edge(std::abs(d - 115.6) - 0.6));
  c = d < 115.0 ? mat : rim;
  // The spindle.
  if (d < 4.5) {
    Color steel = mix(colorFromHex(0x70747c), colorFromHex(0xf4f6fa),
                      clamp01(1.0 - circleDistance(x, y, recordX - 1.0, recordY - 1.0) / 3.0));
    c = mix(c, colorFromHex(0x08080a), edge(d - 3.8));
    c = mix(c, steel, edge(d - 2.8));
  }
}

void armBase(double x, double y, Color& c) {
  double d = circleDistance(x, y, armPivotX, armPivotY);
  if (d > 38.0) return;
  double angle = std::atan2(y - armPivotY, x - armPivotX);
  // Shadow of the raised base.
  double ds = circleDistance(x, y, armPivotX + 2.0, armPivotY + 3.0);
  c = scale(c, 1.0 - 0.5 * (1.0 - smoothStep(29.0, 35.0, ds)));
  // Outer plate, dark anodised, with a lit bevel.
  Color plate = mix(colorFromHex(0x1c1d21), colorFromHex(0x2a2c31), facing(angle) * (d / 31.0));
  plate = mix(plate, mix(colorFromHex(0x0c0c0e), colorFromHex(0x9ea3ac), facing(angle)),
              edge(std::abs(d - 30.0) - 0.9));
  c = mix(c, plate, edge(d - 31.0));
  // Inner collar of turned metal.
  double wedges = 0.5 + 0.25 * std::cos(2.0 * (angle - lightAngle));
  Color collar = mix(colorFromHex(0x4a4e56), colorFromHex(0xd8dce2), clamp01(wedges));
  collar = scale(collar, 1.0 - 0.12 * (0.5 + 0.5 * std::sin(d * 3.1)));
  c = mix(c, collar, edge(d - 21.0));
  c = mix(c, colorFromHex(0x111214), edge(std::abs(d - 21.0) - 0.6));
  c = mix(c, colorFromHex(0x16171a), edge(d - 15.0));
}

// Where the arm would rest when parked: a small post right of the record, off its travel.
void armRest(double x, double y, Color& c) {
  constexpr double restX = 252.0, restY = 196.0;
  double d = circleDistance(x, y, restX, restY);
  if (d > 12.0) return;
  c = scale(c, 1.0 - 0.5 * (1.0 - smoothStep(4.0, 9.0, circleDistance(x, y, restX + 2, restY + 3))));
  Color post = mix(colorFromHex(0x3a3d44), colorFromHex(0xc4c8d0),
                   clamp01(1.0 - circleDistance(x, y, restX - 1.5, restY - 1.5) / 6.0));
  c = mix(c, post, edge(d - 5.5));
  c = mix(c, colorFromHex(0x101113), edge(d - 2.5));
}

void volumeTrack(double x, double y, Color& c) {
  if (x < 290 || x > 360 || y < 170 || y > 300) return;
  // Bezel, then the slot itself.
  double bezel = roundedBoxDistance(x, y, trackLeft - 2, trackTop - 2, trackRight + 2,
                                    trackBottom + 2, 4.0);
  double slot = roundedBoxDistance(x, y, trackLeft, trackTop, trackRight, trackBottom, 3.0);
  Color lip = mix(colorFromHex(0x5c6068), colorFromHex(0x1a1b1e), clamp01((y - trackTop) / 100.0));
  c = mix(c, lip, edge(bezel));
  Color inside = mix(trackColor(), colorFromHex(0x18191c), smoothStep(trackTop, trackTop + 8, y));
  c = mix(c, inside, edge(slot));
  // The groove the fader runs in.
  double groove = roundedBoxDistance(x, y, knobX - 1.5, knobTopY - 3, knobX + 1.5,
                                     knobBottomY + 3, 1.5);
  c = mix(c, colorFromHex(0x030303), edge(groove));
  // Scale marks on both sides, one for every tenth of the travel; longer at the ends and middle.
  for (int k = 0; k <= 10; ++k) {
    double ty = knobTopY + (knobBottomY - knobTopY) * k / 10.0;
    double length = (k % 5 == 0) ? 9.0 : 6.0;
    double left = segmentDistance(x, y, 307.0 - length, ty, 307.0, ty);
    double right = segmentDistance(x, y, 340.0, ty, 340.0 + length, ty);
    Color mark = colorFromHex(k % 5 == 0 ? 0xb8bcc4 : 0x7c8088);
    c = mix(c, mark, edge(std::min(left, right) - 0.45));
  }
}

void button(double x, double y, double left, double top, double right, double bottom, Color& c) {
  double d = roundedBoxDistance(x, y, left, top, right, bottom, 3.0);
  if (d > 5.0) return;
  c = scale(c, 1.0 - 0.45 * (1.0 - smoothStep(0.0, 3.0,
            roundedBoxDistance(x, y, left + 1.5, top + 2, right + 1.5, bottom + 2, 3.0))));
  Color face = mix(colorFromHex(0x5a5e66), colorFromHex(0x34363c), clamp01((y - top) / (bottom - top)));
  c = mix(c, face, edge(d));
  Color lip = mix(colorFromHex(0x8c9098), colorFromHex(0x1c1d20), clamp01((y - top) / (bottom - top)));
  c = mix(c, lip, edge(std::abs(d + 0.6) - 0.6));
}

void lamp(double x, double y, double cx, double cy, bool lit, Color& c) {
  double d = circleDistance(x, y, cx, cy);
  if (d > 9.0) return;
  if (lit) c = mix(c, amberLight(), 0.35 * (1.0 - smoothStep(1.5, 8.0, d)));
  Color glass = lit ? mix(amberLight(), colorFromHex(0xfff4d8), clamp01(1.2 - d / 1.6))
                    : colorFromHex(0x3a2a1a);
  c = mix(c, colorFromHex(0x0b0b0c), edge(d - 2.8));
  c = mix(c, glass, edge(d - 2.0));
}

void screw(double x, double y, double cx, double cy, Color& c) {
  double d = circleDistance(x, y, cx, cy);
  if (d > 5.0) return;
  Color head = mix(colorFromHex(0x3c3f46), colorFromHex(0xb0b4bc),
                   clamp01(1.0 - circleDistance(x, y, cx - 1.0, cy - 1.0) / 4.0));
  c = mix(c, colorFromHex(0x121315), edge(d - 3.6));
  c = mix(c, head, edge(d - 3.0));
  double slot = segmentDistance(x, y, cx - 2.2, cy + 1.2, cx + 2.2, cy - 1.2);
  c = mix(c, colorFromHex(0x1a1b1e), edge(slot - 0.45) * edge(d - 3.0));
}

// Lays text over the picture with a dark drop shadow, as if stamped into the deck's plate.
void stamp(Picture& picture, const std::string& font, const std::string& text, double size,
           double tracking, double cx, double cy, Color ink) {
  TextMask mask = renderText(font, text, size, tracking);
  drawText(picture, mask, cx + 1.0, cy + 1.0, colorFromHex(0x050506), 0.8);
  drawText(picture, mask, cx, cy, ink);
}

}  // namespace

Color backgroundColorAt(double x, double y) {
  Color c = deck(x, y);
  strip(x, y, c);
  slotWells(x, y, c);
  if (y >= stripBottom) {
    platter(x, y, c);
    armBase(x, y, c);
    armRest(x, y, c);
    volumeTrack(x, y, c);
    button(x, y, 266, 136, 296, 152, c);
    button(x, y, 304, 136, 334, 152, c);
    lamp(x, y, 281, 128, true, c);
    lamp(x, y, 319, 128, false, c);
    lamp(x, y, 362, 144, true, c);
    for (double sx : {8.5, 391.5})
      for (double sy : {54.5, 291.5}) screw(x, y, sx, sy, c);
  }
  return c;
}

Picture paintBackground(const std::string& fontPath, const std::string& boldFontPath) {
  Picture picture = makePicture(windowWidth, windowHeight);
  paintOpaque(picture, 4, backgroundColorAt);
  const Color silver = colorFromHex(0xe8eaee);
  const Color engraved = colorFromHex(0xa4a8b0);
  stamp(picture, boldFontPath, "ZUNK!", 38.0, 1.0, 322.0, 80.0, silver);
  stamp(picture, fontPath, "MUSICDISK", 9.0, 3.2, 322.0, 106.0, amberLight());
  stamp(picture, boldFontPath, "33", 9.0, 0.5, 281.0, 144.0, silver);
  stamp(picture, boldFontPath, "45", 9.0, 0.5, 319.0, 144.0, silver);
  stamp(picture, fontPath, "ON", 7.0, 1.0, 362.0, 134.0, engraved);
  stamp(picture, fontPath, "VOLUME", 7.5, 1.6, knobX, 178.0, engraved);
  stamp(picture, boldFontPath, "+", 9.0, 0.0, 357.0, knobTopY, engraved);
  stamp(picture, boldFontPath, "\xe2\x80\x93", 9.0, 0.0, 357.0, knobBottomY, engraved);
  return picture;
}


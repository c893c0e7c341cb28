// Colours for the demo's art generators: linear mixing in 0..1 floats, packed to the 0x00RRGGBB pixels
// the player reads.
//
//   Color c = colorFromHex(0x2a2c30);   // a colour from its 0xRRGGBB value
//   Color d = mix(c, white, 0.25);      // a quarter of the way towards white
//   uint32_t p = packVisible(d);        // a pixel that is never the transparent key
//
// Operations: colorFromHex, mix, scale, add, packVisible; the key is transparentKey.
#pragma once

#include <algorithm>
#include <cstdint>

// Pure red is the colour key of every sprite: a pixel of this value is not drawn.
inline constexpr uint32_t transparentKey = 0x00FF0000;

struct Color {
  double r = 0, g = 0, b = 0;
};

inline Color colorFromHex(uint32_t rgb) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

inline Color mix(Color a, Color b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Color scale(Color a, double k) { return {a.r * k, a.g * k, a.b * k}; }

inline Color add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// Packs a colour for a visible pixel. Pure red would turn into a hole in a sprite, so a pixel that
// rounds to it is nudged one step darker; nothing visible ever becomes the key by accident.
inline uint32_t packVisible(Color c) {
  auto channel = [](double v) {
    return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
  };
  uint32_t pixel = (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
  return pixel == transparentKey ? 0x00FE0000 : pixel;
}


// Sprites: a picture with a placement and a draw mode.
//
//   Sprite knob(frame.pixels, SpriteMode::Blit, 28, 18);   // allocates 28 x 18 pixels
//   ... fill knob.pixels, set x, y, colorKey ...
//   knob.draw();                                            // keyed, clipped copy centred on x, y
//
// Blit: copied pixel for pixel, centred on (x, y), pixels equal to colorKey skipped, clipped to the
// 400 x 300 frame. Rotated: a 256 x 256 picture drawn as a square of edge 2 * radius turned by angle
// about (pivotX, pivotY) in its own -1..+1 coordinates, which lands on (x, y); see rotated_quad.h.
#pragma once

#include <cstdint>
#include <memory>

#include "render/rasterizer.h"

enum SpriteMode : std::int32_t { Rotated = 0, Blit = 1 };

class Sprite {
 public:
  Sprite() = default;
  Sprite(std::uint32_t* frame, std::int32_t mode, std::int32_t width, std::int32_t height);

  void draw();

  // Notes the box of a Rotated picture's texels that are not its colorKey, after its pixels are
  // filled: a draw with that key then visits only the pixels that can show one of them. A new
  // picture (a new Sprite) starts with the whole picture.
  void findTexelBox();

  // Copies a width x height picture to the 400-pixel-wide frame `target` with its top-left pixel at
  // (left, top), skipping pixels equal to key; clipped once per call.
  static void blit(std::uint32_t* target, const std::uint32_t* source, int left, int top, int width,
                   int height, std::uint32_t key);

  std::uint32_t* frame = nullptr;
  std::unique_ptr<std::uint32_t[]> pixels;
  std::int32_t mode = Rotated;
  std::int32_t width = 0;
  std::int32_t height = 0;
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
  float angle = 0.0f;
  float pivotX = 0.0f;
  float pivotY = 0.0f;
  std::uint32_t colorKey = 0;
  TexelBox texelBox = wholePicture;
  std::uint32_t texelBoxKey = 0;
};

constexpr std::uint32_t transparentColor = 0x00FF0000u;

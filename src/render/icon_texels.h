// The strip's icons as plain copies: which texels of a 256 x 256 picture a radius-22 square shows.
//
//   const std::int32_t* map = iconTexelMap();           // 44 x 44 texel indices, -1 where nothing
//   icon[i] = map[i] < 0 ? key : picture[map[i]];       // the icon, once per package
//   if (iconCopyIsExact(sprite)) blit the icon at (x - 22, y - 22) with the sprite's key
//
// An unrotated square of radius 22 centred on whole pixels, clear of the frame's edges, is
// rasterized without clipping from vertices on whole pixels, so what each of its pixels shows does
// not depend on where it stands: drawn once through the rasterizer with a picture whose texels hold
// their own indices, it tells every placement of that kind. A keyed copy of the 44 x 44 box then
// gives exactly the pixels that drawRotatedQuad would.
#pragma once

#include <cstdint>

#include "render/sprite.h"

constexpr int iconPixels = 44;
constexpr float iconRadius = 22.0f;

// The texel index (v * 256 + u) shown at each pixel of the icon's box, rows top-down, or -1 where
// the square leaves the pixel alone. Worked out on the first call.
const std::int32_t* iconTexelMap();

// Whether a Rotated sprite's placement is one that the icon's copy draws exactly: radius 22, angle
// 0, pivot (0, 0), centre on whole pixels with the whole square inside the 400 x 300 frame.
bool iconCopyIsExact(const Sprite& sprite);

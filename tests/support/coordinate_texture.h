// A 256 x 256 texture whose texel (u, v) holds v * 256 + u, so that every drawn pixel tells which
// texel it shows: the render tests' way of checking the mapping exactly.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<std::uint32_t> coordinateTexture() {
  std::vector<std::uint32_t> texture(65536);
  for (std::uint32_t i = 0; i < texture.size(); ++i) texture[i] = i;
  return texture;
}

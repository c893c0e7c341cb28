#include "render/rotated_quad.h"

// Placeholder until the rasterizer lands: rotated sprites draw nothing.
void drawRotatedQuad(const std::uint32_t*, float, float, float, float, float, float, std::uint32_t) {}

// Fuzz target: the rotated-quad and triangle paths of the renderer fed any placement and any picture.
// The input's first byte picks drawRotatedQuad (6 placement values) or drawTexturedTriangle (three
// vertices of x, y, u, v); each value takes 5 bytes, decoded as a raw float (infinities, NaN, huge and
// tiny values included), a 16.16 number, a small whole position or one of a table of edge values;
// then the colour key; the rest of the input is tiled into the 256 x 256 picture.
//
// Checked: nothing is written outside the 400 x 300 frame (a guard band surrounds it), no texel equal
// to the key is drawn, and every span loop the processor offers draws exactly the same pixels.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "render/rasterizer.h"
#include "render/rotated_quad.h"
#include "support/guarded_frame.h"

namespace {

constexpr int texels = 256 * 256;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  std::uint32_t word() {
    std::uint32_t w = 0;
    for (int b = 0; b < 4; ++b) w |= std::uint32_t{byte()} << (8 * b);
    return w;
  }

  float value() {
    static const float edges[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 255.0f, 256.0f, 299.99998f, 300.0f, 300.00003f,
                                  399.99997f, 400.0f, 400.00003f, -0.00001f, 1e-30f, FLT_MIN,
                                  std::numeric_limits<float>::denorm_min(), 32767.0f, 32768.0f, -32768.0f,
                                  65535.99f, 1e9f, -1e9f, FLT_MAX, -FLT_MAX,
                                  std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN(), 3.14159265f, 1.5707964f};
    const std::uint8_t how = byte();
    const std::uint32_t w = word();
    switch (how % 4) {
      case 0: {
        float f;
        std::memcpy(&f, &w, sizeof f);
        return f;
      }
      case 1: return static_cast<float>(static_cast<std::int32_t>(w) / 65536.0);
      case 2: return static_cast<float>(static_cast<std::int16_t>(w)) + static_cast<float>(w >> 16) / 65536.0f;
      default: return edges[w % (sizeof edges / sizeof edges[0])];
    }
  }
};

struct Placement {
  bool quad = true;
  float quadValues[6] = {};
  ClipVertex triangle[3] = {};
  std::uint32_t colorKey = 0;
};

void draw(RenderTarget target, const Placement& placement, const std::uint32_t* texture) {
  if (placement.quad) {
    const float* q = placement.quadValues;
    drawRotatedQuad(target, texture, q[0], q[1], q[2], q[3], q[4], q[5], placement.colorKey);
  } else {
    ClipVertex vertices[3];
    std::memcpy(vertices, placement.triangle, sizeof vertices);
    drawTexturedTriangle(target, vertices, texture, placement.colorKey);
  }
}

// A frame as it must be before each draw: the guard value around a background that is never the key.
const std::vector<std::uint32_t>& pristineFrame(std::uint32_t background) {
  static std::vector<std::uint32_t> frames[2];
  static const std::uint32_t backgrounds[2] = {0x00123456u, 0x00654321u};
  const int which = background == backgrounds[0] ? 0 : 1;
  if (frames[which].empty()) {
    GuardedFrame made(backgrounds[which]);
    frames[which] = made.buffer;
  }
  return frames[which];
}

std::uint32_t backgroundFor(std::uint32_t colorKey) { return colorKey == 0x00123456u ? 0x00654321u : 0x00123456u; }

// The guard band compared with the pristine frame in its contiguous runs: the rows above, the band
// between one row's end and the next row's start, the rows below.
bool guardIntact(const GuardedFrame& frame, const std::vector<std::uint32_t>& pristine) {
  const auto same = [&](std::size_t from, std::size_t count) {
    return std::memcmp(frame.buffer.data() + from, pristine.data() + from, count * 4) == 0;
  };
  constexpr std::size_t pitch = GuardedFrame::pitch, guard = GuardedFrame::guard;
  if (!same(0, guard * pitch + guard)) return false;
  for (std::size_t row = 0; row + 1 < frameHeight; ++row)
    if (!same((guard + row) * pitch + guard + frameWidth, 2 * guard)) return false;
  const std::size_t lastRowEnd = (guard + frameHeight - 1) * pitch + guard + frameWidth;
  return same(lastRowEnd, frame.buffer.size() - lastRowEnd);
}

bool drewTheKey(const GuardedFrame& frame, std::uint32_t colorKey) {
  for (int y = 0; y < frameHeight; ++y) {
    const std::uint32_t* row = frame.pixels() + y * GuardedFrame::pitch;
    if (std::find(row, row + frameWidth, colorKey) != row + frameWidth) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  Placement placement;
  placement.quad = (in.byte() & 1) == 0;
  if (placement.quad) {
    for (float& v : placement.quadValues) v = in.value();
  } else {
    for (ClipVertex& v : placement.triangle) {
      v.x = in.value();
      v.y = in.value();
      v.u = in.value();
      v.v = in.value();
    }
  }
  placement.colorKey = in.word();

  // The picture on the heap at exactly its size, so that any texel read outside it is caught: the
  // rest of the input tiled over it, or a fixed pattern when there is no rest.
  const std::unique_ptr<std::uint32_t[]> texture(new std::uint32_t[texels]);
  auto* bytes = reinterpret_cast<std::uint8_t*>(texture.get());
  constexpr std::size_t textureBytes = texels * 4;
  const std::size_t pattern = std::min(size - std::min(in.at, size), textureBytes);
  if (pattern > 0) {
    std::memcpy(bytes, data + in.at, pattern);
  } else {
    for (int i = 0; i < 256; ++i) texture[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i) * 2654435761u;
  }
  for (std::size_t filled = pattern > 0 ? pattern : 1024; filled < textureBytes; filled *= 2)
    std::memcpy(bytes + filled, bytes, std::min(filled, textureBytes - filled));

  const std::uint32_t background = backgroundFor(placement.colorKey);
  const std::vector<std::uint32_t>& pristine = pristineFrame(background);
  static const SpanLoopKind kinds[] = {SpanLoopKind::Portable, SpanLoopKind::Avx2, SpanLoopKind::Avx512};
  static std::vector<GuardedFrame> frames(3);
  int first = -1;
  for (int k = 0; k < 3; ++k) {
    if (!useSpanLoop(kinds[k])) continue;
    GuardedFrame& frame = frames[static_cast<std::size_t>(k)];
    std::memcpy(frame.buffer.data(), pristine.data(), pristine.size() * 4);
    draw(frame.target(), placement, texture.get());
    if (!guardIntact(frame, pristine)) std::abort();
    if (first < 0) {
      // Every other span loop must draw exactly these pixels, so this is checked once.
      if (drewTheKey(frame, placement.colorKey)) std::abort();
      first = k;
    } else if (frame.buffer != frames[static_cast<std::size_t>(first)].buffer) {
      std::abort();
    }
  }
  return 0;
}

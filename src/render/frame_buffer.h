// The frame buffer: the 400 x 300 picture composed on every pass and shown whole in the window.
//
//   FrameBuffer frame;                           // pixels 0x00RRGGBB, rows top-down, 1600 bytes a row
//   drawRotatedQuad(frameTarget(frame.pixels), ...);   // what draws is told where
//
// The same layout (blue, green, red, 0 in memory) is used by package pictures, the skin and the
// window surface, so a frame is presented without conversion.
#pragma once

#include <cstdint>

constexpr int frameWidth = 400;
constexpr int frameHeight = 300;
constexpr int frameRowBytes = frameWidth * 4;
constexpr int frameBytes = frameRowBytes * frameHeight;  // 480000

struct alignas(64) FrameBuffer {
  std::uint32_t pixels[frameWidth * frameHeight];
};

// Where the rasterizer writes: pixel (0, 0) of a 400 x 300 picture and the bytes from one row to the
// next, handed to each draw.
struct RenderTarget {
  std::uint8_t* pixels = nullptr;
  std::int32_t pitch = 0;
};

// A frame of 400 pixels a row (a FrameBuffer's pixels, or any picture laid out as one).
inline RenderTarget frameTarget(std::uint32_t* frame) { return {reinterpret_cast<std::uint8_t*>(frame), frameRowBytes}; }

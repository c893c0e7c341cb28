// The frame buffer: the 400 x 300 picture composed on every pass and shown whole in the window.
//
//   FrameBuffer frame;                 // pixels 0x00RRGGBB, rows top-down, 1600 bytes a row
//   targetPixels = frame.pixels;       // the rasterizer writes through the render target
//   targetPitch  = frameRowBytes;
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

// Where the rasterizer writes: pixel (0, 0) and the bytes from one row to the next.
extern std::uint8_t* targetPixels;
extern std::int32_t targetPitch;

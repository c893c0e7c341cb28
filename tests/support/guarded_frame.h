// A 400 x 300 render target inside a larger buffer whose border must stay untouched, so that any
// write outside the frame shows.
//
//   GuardedFrame frame(background);
//   drawRotatedQuad(frame.target(), ...);
//   EXPECT_TRUE(frame.guardIntact());
//   EXPECT_EQ(frame.at(109, 109), texel);
//   if (HasFailure()) frame.dump("name");   // PNG of the frame in the test artifacts
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/frame_buffer.h"
#include "support/png_dump.h"

struct GuardedFrame {
  static constexpr int guard = 48;  // pixels of border on every side
  static constexpr int pitch = frameWidth + 2 * guard;
  static constexpr int rows = frameHeight + 2 * guard;
  static constexpr std::uint32_t guardValue = 0xA5C3E1F7u;

  explicit GuardedFrame(std::uint32_t background = 0) : buffer(std::size_t{pitch} * rows, guardValue) {
    clear(background);
  }

  std::uint32_t* pixels() { return buffer.data() + std::size_t{guard} * pitch + guard; }
  const std::uint32_t* pixels() const { return buffer.data() + std::size_t{guard} * pitch + guard; }

  RenderTarget target() { return {reinterpret_cast<std::uint8_t*>(pixels()), pitch * 4}; }

  void clear(std::uint32_t background) {
    for (int y = 0; y < frameHeight; ++y)
      for (int x = 0; x < frameWidth; ++x) pixels()[y * pitch + x] = background;
  }

  std::uint32_t at(int x, int y) const { return pixels()[y * pitch + x]; }

  bool guardIntact() const {
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < pitch; ++x) {
        const bool inside = y >= guard && y < guard + frameHeight && x >= guard && x < guard + frameWidth;
        if (!inside && buffer[std::size_t{pitch} * y + x] != guardValue) return false;
      }
    }
    return true;
  }

  // The frame with its guard band, so that stray writes show in the picture too.
  std::string dump(const std::string& name) const { return dumpFramePng(name, buffer.data(), pitch, rows, pitch); }

  std::vector<std::uint32_t> buffer;
};

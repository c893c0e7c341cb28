/*
 * Enlarges a frame by widening each source row once into the top row of its block, then
 * duplicating that finished row downwards. Source rows advance by a fixed stride and target rows
 * by the caller's pitch, so the two layouts stay independent.
 */
#include "platform/frame_scale.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr std::int32_t frameStride = 400;

// One frame row widened; a loop per scale lets the compiler unroll the inner writes.
template <int N>
void widenRow(const std::uint32_t* source, std::int32_t columns, std::uint32_t* target) {
  for (std::int32_t x = 0; x < columns; ++x) {
    const std::uint32_t pixel = source[x];
    for (int k = 0; k < N; ++k) target[k] = pixel;
    target += N;
  }
}

void widen(const std::uint32_t* source, std::int32_t columns, std::int32_t scale, std::uint32_t* target) {
  switch (scale) {
    case 2: widenRow<2>(source, columns, target); return;
    case 3: widenRow<3>(source, columns, target); return;
    case 4: widenRow<4>(source, columns, target); return;
    default:
      for (std::int32_t x = 0; x < columns; ++x)
        for (std::int32_t k = 0; k < scale; ++k) *target++ = source[x];
  }
}

}  // namespace

void enlargeFrame(const std::uint32_t* frame, std::int32_t columns, std::int32_t rows, std::int32_t scale,
                  std::uint8_t* destination, std::int32_t pitch) {
  if (scale <= 1) {
    // One copy works only when both sides are packed alike; with padding or fewer columns it would
    // misplace rows or write outside the requested area.
    if (pitch == frameStride * 4 && columns == frameStride) {
      std::memcpy(destination, frame, static_cast<std::size_t>(rows) * frameStride * 4);
      return;
    }
    for (std::int32_t r = 0; r < rows; ++r)
      std::memcpy(destination + r * pitch, frame + r * frameStride, static_cast<std::size_t>(columns) * 4);
    return;
  }
  // At scale 2, 400 columns fill 3200 bytes and frame row 3 starts at target row 6; row padding
  // beyond those bytes is left untouched.
  const std::size_t rowBytes = static_cast<std::size_t>(columns) * static_cast<std::size_t>(scale) * 4;
  for (std::int32_t r = 0; r < rows; ++r) {
    std::uint8_t* first = destination + static_cast<std::ptrdiff_t>(r) * scale * pitch;
    widen(frame + r * frameStride, columns, scale, reinterpret_cast<std::uint32_t*>(first));
    // The other rows of the block are the same row again.
    for (std::int32_t k = 1; k < scale; ++k) std::memcpy(first + k * pitch, first, rowBytes);
  }
}

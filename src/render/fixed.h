// 16.16 fixed point: a 32-bit signed integer holding a value x 65536.
//
//   fixedCeil(a)       smallest integer not below a / 65536 (the first pixel row or column at or past a)
//   fixedMul(a, b)     a x b in 16.16, rounded toward minus infinity
//   fixedMul14(a, b)   a x b / 16384, for a 2.30 reciprocal times a 16.16 value
//   fixedDiv(a, b)     a / b in 16.16, truncated toward zero
//
// Every product and quotient goes through 64 bits and keeps its low 32 bits, so results wrap exactly
// as 32-bit hardware would instead of overflowing.
#pragma once

#include <cstdint>

inline std::int32_t fixedCeil(std::int32_t a) {
  // Added as unsigned so a value within 65535 of the top wraps instead of overflowing.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + 65535u) >> 16;
}

inline std::int32_t fixedMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b) >> 16);
}

inline std::int32_t fixedMul14(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b) >> 14);
}

// b must not be 0. The 48-bit dividend cannot overflow; a quotient beyond 32 bits keeps its low bits.
inline std::int32_t fixedDiv(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(a) * 65536 / b);
}

// Small geometry helpers for the art generators' shape functions: distances to simple shapes,
// smooth steps and a repeatable hash for texture noise. All inline; no state.
//
// Operations: smoothStep, clamp01, circleDistance, roundedBoxDistance, segmentDistance, hashNoise,
// valueNoise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

inline constexpr double pi = 3.14159265358979323846;

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// 0 below edge0, 1 above edge1, a smooth S between.
inline double smoothStep(double edge0, double edge1, double v) {
  double t = clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

inline double circleDistance(double x, double y, double cx, double cy) {
  return std::hypot(x - cx, y - cy);
}

// Signed distance to an axis-aligned box with rounded corners: negative inside.
inline double roundedBoxDistance(double x, double y, double left, double top, double right,
                                 double bottom, double cornerRadius) {
  double cx = (left + right) / 2, cy = (top + bottom) / 2;
  double hx = (right - left) / 2 - cornerRadius, hy = (bottom - top) / 2 - cornerRadius;
  double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
  double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - cornerRadius;
}

// Distance from a point to the segment a–b.
inline double segmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double t = clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy));
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// A number in 0..1 that depends only on the two integers: the same picture on every run.
inline double hashNoise(int64_t a, int64_t b) {
  uint64_t h = static_cast<uint64_t>(a) * 0x9E3779B97F4A7C15ull ^
               (static_cast<uint64_t>(b) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<double>(h >> 11) / 9007199254740992.0;
}

// Smoothly interpolated hash noise on a grid of cells of the given size.
inline double valueNoise(double x, double y, double cell, int64_t seed) {
  double gx = x / cell, gy = y / cell;
  int64_t ix = static_cast<int64_t>(std::floor(gx)), iy = static_cast<int64_t>(std::floor(gy));
  double fx = gx - ix, fy = gy - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  auto at = [&](int64_t i, int64_t j) { return hashNoise(i + seed * 7919, j - seed * 104729); };
  double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
  double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
  return top + (bottom - top) * fy;
}


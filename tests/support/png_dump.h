// PNG dumps of frames, so that a failing render test leaves a picture a person can look at.
//
//   if (HasFailure()) dumpFramePng("rotated_quad_pivot", frame.pixels, 400, 300, 400);
//
// Pixels are 0x00RRGGBB (the frame buffer's layout); the top byte is ignored. Files go to the
// build's test-artifacts folder, which is created on first use.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels, rows `pitch` pixels apart, as an RGB PNG. Returns false on failure.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitch);

// Writes the picture to <test-artifacts>/<name>.png and returns that path ("" on failure).
std::string dumpFramePng(const std::string& name, const std::uint32_t* pixels, int width, int height,
                         int pitch);

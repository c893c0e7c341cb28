// The cost of presenting a scaled window: the frame enlarged by whole pixels into a window surface
// of 400N x 300N, beside SDL2's own nearest-neighbour stretch (SDL_BlitScaled between software
// surfaces) doing the same in the same run. At scale 1 both are a copy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/frame_scale.h"

namespace {

std::vector<std::uint32_t> testFrame() {
  std::vector<std::uint32_t> frame(400 * 300);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0x00FFFFFF;
  return frame;
}

void enlargeFrameToWindow(benchmark::State& state) {
  const auto scale = static_cast<std::int32_t>(state.range(0));
  const std::vector<std::uint32_t> frame = testFrame();
  std::vector<std::uint32_t> surface(static_cast<std::size_t>(400 * scale) * static_cast<std::size_t>(300 * scale));
  for (auto _ : state) {
    enlargeFrame(frame.data(), 400, 300, scale, reinterpret_cast<std::uint8_t*>(surface.data()), 400 * scale * 4);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(surface.size()) * 4);
  state.SetLabel(std::to_string(400 * scale) + " x " + std::to_string(300 * scale));
}

void sdlBlitScaledToWindow(benchmark::State& state) {
  const auto scale = static_cast<int>(state.range(0));
  std::vector<std::uint32_t> frame = testFrame();
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), 400, 300, 32, 1600, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 400 * scale, 300 * scale, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Rect whole{0, 0, 400 * scale, 300 * scale};
  for (auto _ : state) {
    SDL_BlitScaled(source, nullptr, target, &whole);
    benchmark::DoNotOptimize(target->pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(target->h) * target->pitch);
  SDL_FreeSurface(target);
  SDL_FreeSurface(source);
}

BENCHMARK(enlargeFrameToWindow)->DenseRange(1, 4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(sdlBlitScaledToWindow)->DenseRange(1, 4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

#include "app/frame_pacing.h"

#include <algorithm>

#include "state/player_state.h"
#include "audio/sid_playback.h"

namespace {

constexpr std::uint32_t marqueeStepTicks = 200;  // a step comes with the first pass more than 200 ms on

// Tick at which frame k of the schedule is due: whole milliseconds, so 60 Hz runs 16, 17, 17, ...
std::uint32_t frameTick(const FramePacing& pacing, std::uint32_t k) {
  return pacing.start + static_cast<std::uint32_t>(static_cast<std::uint64_t>(k) * 1000u / pacing.hertz);
}

// Milliseconds from `now` until `tick`, 0 when it has come (ticks wrap: the difference is signed).
std::uint32_t until(std::uint32_t tick, std::uint32_t now) {
  const auto ahead = static_cast<std::int32_t>(tick - now);
  return ahead > 0 ? static_cast<std::uint32_t>(ahead) : 0;
}

}  // namespace

FramePacing framePacingFor(std::int32_t hertz) {
  FramePacing pacing;
  pacing.hertz = hertz >= 1 && hertz <= 1000 ? static_cast<std::uint32_t>(hertz) : framePacingDefaultHertz;
  return pacing;
}

bool framePacingFrameDue(FramePacing& pacing, std::uint32_t now) {
  if (pacing.started && until(frameTick(pacing, pacing.frames), now) > 0) return false;
  if (!pacing.started || static_cast<std::int32_t>(now - frameTick(pacing, pacing.frames + 1)) >= 0) {
    pacing.start = now;
    pacing.frames = 0;
    pacing.started = true;
  }
  ++pacing.frames;
  return true;
}

std::uint32_t framePacingWait(const FramePacing& pacing, std::uint32_t now) {
  std::uint32_t wait = framePacingIdleWait;
  if (player.minimized != 0)
    wait = std::min(wait, until(player.lastMarqueeTick + marqueeStepTicks + 1, now));
  else if (player.currentPackage)
    wait = std::min(wait, pacing.started ? until(frameTick(pacing, pacing.frames), now) : 0);
  return std::min(wait, sidPumpWaitMilliseconds());
}

// Frame pacing: the paced main loop composes at most one frame per display refresh and sleeps in
// between until a message arrives or the next thing is due: the next frame while the window shows,
// the title's next step while it is minimised, and the SID pump's next block whenever a tune plays.
//
//   FramePacing pacing = framePacingFor(windowRefreshRate(window));   // 60 Hz when not known
//   if (framePacingFrameDue(pacing, windowTickCount())) { composeFrame(); present; }
//   windowWaitMessage(framePacingWait(pacing, windowTickCount()));
//
// Frames keep their clock: each is composed from the tick at that moment, so the record, the arm
// and the strip look as they do in the unpaced loop; only fewer frames are made.
#pragma once

#include <cstdint>

struct FramePacing {
  std::uint32_t hertz = 60;
  std::uint32_t start = 0;   // tick of frame 0 of the schedule
  std::uint32_t frames = 0;  // frames of the schedule drawn so far
  bool started = false;
};

constexpr std::uint32_t framePacingDefaultHertz = 60;
// The longest sleep when nothing is due (no package open): messages still wake the loop at once.
constexpr std::uint32_t framePacingIdleWait = 250;

// A schedule at `hertz` frames a second, or 60 when that is 0 or out of reason.
FramePacing framePacingFor(std::int32_t hertz);

// Whether the next frame is due at `now`; when it is, it counts as drawn. A schedule more than a
// frame behind (a slow pass, a restored window) starts again from `now` instead of catching up.
bool framePacingFrameDue(FramePacing& pacing, std::uint32_t now);

// How long the loop may sleep at `now`: until the next frame (window shown, a package open), the
// next title step (minimised) or the SID pump's next block, whichever comes first.
std::uint32_t framePacingWait(const FramePacing& pacing, std::uint32_t now);

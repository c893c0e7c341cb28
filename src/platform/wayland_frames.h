// Whether a Wayland compositor still shows the window. A Wayland client is never told that it is
// minimised; but the compositor answers a frame callback when it puts the surface's frame on the
// screen, and none while the surface is hidden (minimised, on another workspace). The window layer
// asks for one with each frame it commits; one left unanswered for a second means hidden, and the
// player then draws nothing, as when minimised on X11, until the answer comes.
//
//   if (waylandFramesWaiting()) ...skip the frame...
//   waylandFramesAsk(window);             // before each commit
//   bool hidden = waylandFramesHidden(SDL_GetTicks());
//
// At most waylandFramesMostUnanswered frames go to the compositor unanswered: one that stopped
// serving its clients (stuck, or on a display that has gone) keeps the buffers of every frame it has
// not taken, and with all of EGL's buffers kept the next commit would wait for one for ever. Two in
// flight leave a buffer free (EGL on Wayland has four) and keep the compositor's pace; one would
// halve it where the answer comes just after the next frame is due.
#pragma once

#include <cstdint>

struct SDL_Window;

constexpr int waylandFramesMostUnanswered = 2;

// Asks for the callback of the frame the next commit brings, unless waylandFramesMostUnanswered are
// outstanding. Nothing where the window is not a Wayland surface.
void waylandFramesAsk(SDL_Window* window);

// True while waylandFramesMostUnanswered callbacks are unanswered: the next frame is to wait.
bool waylandFramesWaiting();

// True while a callback asked for at least a second before `now` is still unanswered.
bool waylandFramesHidden(std::uint32_t now);

// Drops the outstanding callbacks (before the window is destroyed).
void waylandFramesForget();

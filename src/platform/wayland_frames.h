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
// not taken, and with all of EGL's buffers kept the next commit waits for one for ever, and the main
// loop with it (a SID tune's sound, fed by the loop, stops). A compositor may answer a frame and
// still hold the buffers before it: with two in flight the loop was seen stuck in EGL's swap (Mesa's
// software EGL, the compositor stopped under load, 4 runs in 9); with one, never (0 in 9). One costs
// pace where the compositor goes idle between frames and starts again only at its next refresh
// (weston: 28 to 42 frames a second instead of 57). So one is the limit where EGL draws in software
// (llvmpipe and its kin, as in a virtual machine), where the hold was seen; two elsewhere, for the
// compositor's pace (a GPU's EGL was not at hand to try).
#pragma once

#include <cstdint>

struct SDL_Window;

constexpr int waylandFramesMostUnanswered = 2;

// The limit for what follows: waylandFramesMostUnanswered, or 1 for EGL in software.
void waylandFramesDrawnInSoftware(bool software);

// Asks for the callback of the frame the next commit brings, unless the limit is outstanding.
// Nothing where the window is not a Wayland surface.
void waylandFramesAsk(SDL_Window* window);

// True while the limit's callbacks are unanswered: the next frame is to wait.
bool waylandFramesWaiting();

// True while a callback asked for at least a second before `now` is still unanswered.
bool waylandFramesHidden(std::uint32_t now);

// Drops the outstanding callbacks (before the window is destroyed).
void waylandFramesForget();

// Whether a Wayland compositor still shows the window. A Wayland client is never told that it is
// minimised; but the compositor answers a frame callback when it puts the surface's frame on the
// screen, and none while the surface is hidden (minimised, on another workspace). The window layer
// asks for one with each frame it commits; one left unanswered for a second means hidden, and the
// player then draws nothing, as when minimised on X11, until the answer comes.
//
//   waylandFramesAsk(window);             // before a commit, when none is outstanding
//   bool hidden = waylandFramesHidden(SDL_GetTicks());
#pragma once

#include <cstdint>

struct SDL_Window;

// Asks for the callback of the frame the next commit brings, unless one is outstanding. Nothing
// where the window is not a Wayland surface.
void waylandFramesAsk(SDL_Window* window);

// True while a callback asked for at least a second before `now` is still unanswered.
bool waylandFramesHidden(std::uint32_t now);

// Drops the outstanding callback (before the window is destroyed).
void waylandFramesForget();

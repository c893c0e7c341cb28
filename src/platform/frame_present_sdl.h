// Presentation of the player's frame in its SDL window at a whole scale, sending only what changed
// since the frame last shown (platform/frame_changes.h); a frame that changed nothing is not
// presented at all. One of three ways to the screen per window, the cheapest the window allows:
//   - X11 with RENDER: the changed tiles go to a 400 x 300 pixmap and the X server enlarges them
//     into the window (platform/frame_present_x11.h);
//   - the window's own surface, where the video driver keeps it in memory the window system reads
//     (X11 without RENDER, Windows' DIB, SDL's in-memory drivers): the changed tiles are enlarged
//     into it and only their rectangles are sent;
//   - SDL's renderer everywhere else (Wayland has no such surface): one 400 x 300 streaming texture,
//     its changed part uploaded, drawn with nearest-neighbour scaling over the window's 400N x 300N
//     pixels (on an output of scale S a window of 400N/S x 300N/S points, its buffer scale S).
//
//   framePresentUseRenderer(!driverHasSurface);    // once, before the first frame
//   bool shown = framePresent(window, frame, left, top, scale);
//   framePresentForget();                  // the screen lost what it showed (an expose, a resize)
//   framePresentRelease();                 // before the window is destroyed
#pragma once

#include <SDL.h>

#include <cstdint>

void framePresentUseRenderer(bool renderer);

// Shows the 400 x 300 frame at (left, top) of the client area, frame pixels, each pixel as a
// `scale` x `scale` block of the window's pixels. True when the screen shows it (also when nothing
// changed); false when it could not be shown, and then the next frame is sent whole.
bool framePresent(SDL_Window* window, const std::uint32_t* frame, std::int32_t left, std::int32_t top,
                  std::int32_t scale);

void framePresentForget();

void framePresentRelease();

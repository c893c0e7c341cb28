// The pointer controls: the knob, the tonearm, the strip's arrows and the icons dragged from the
// strip to the turntable. The window procedure (app/window_procedure.h) hands them the left button's
// presses and releases and the pointer's moves, in frame pixels; what they change of what plays,
// the volume or the knob goes through the player's commands (app/player_commands.h).
//
//   pointerPress(x, y);  pointerMove(x, y);  pointerRelease(x, y);
#pragma once

#include <cstdint>

void pointerPress(std::int32_t x, std::int32_t y);
void pointerMove(std::int32_t x, std::int32_t y);
void pointerRelease(std::int32_t x, std::int32_t y);

// The angle of (x, y) about the tonearm's pivot: 0 straight above it, pi/2 level with it, pi below;
// not a number on the pivot itself.
double pointerAngle(std::int32_t x, std::int32_t y);

// Scene composition: one whole frame of the player, back to front, on every pass.
//
//   composeFrame();   // background, spinning record, tonearm, knob, icon strip
#pragma once

void composeFrame();
void drawIconStrip();

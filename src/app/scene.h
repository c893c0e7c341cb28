// Scene composition: one whole frame of the player, back to front, on every pass.
//
//   composeFrame();   // background, spinning record, tonearm, knob, icon strip
#pragma once

void composeFrame();

// Reads the textures that the next frame turns (the record's and the tonearm's) from start to end.
// After the paced loop's sleep they have left the caches, and the rotated walk's scattered reads
// would each wait for memory, where a read in order is fetched ahead by the processor: a frame
// after a sleep costs about half as much with it. It changes nothing that is drawn.
void warmSceneTextures();
void drawIconStrip();

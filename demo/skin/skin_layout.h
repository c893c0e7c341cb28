// Where the player puts each part of its interface, and the few design choices of our skin that
// more than one picture has to agree on (the needle's place on the arm, the deck's colours).
//
// The player fixes the positions: the record turns about (116, 172) with a radius of 115; the
// tonearm picture is a 256 × 256 texture drawn as a 268 × 268 square turned about its pivot, which
// lands at (222, 271); the knob is 28 × 18, centred at x 323 on heights 196 (full volume) to 286;
// the icon strip fills rows 0 to 44 with icons of 44 × 44 centred at x = 42 + 45 i, y 22, between a
// 20 × 45 arrow at each end.
#pragma once

#include "common/color.h"

// The window and the pictures.
inline constexpr int windowWidth = 400;
inline constexpr int windowHeight = 300;
inline constexpr int armTextureSize = 256;
inline constexpr int knobWidth = 28;
inline constexpr int knobHeight = 18;
inline constexpr int arrowWidth = 20;
inline constexpr int arrowHeight = 45;

// The turntable.
inline constexpr double recordX = 116.0;
inline constexpr double recordY = 172.0;
inline constexpr double recordRadius = 115.0;
inline constexpr double platterRadius = 121.0;
// Package pictures are 256 wide and drawn 230 wide: the grooves the player draws between picture
// radius 50 and 125 lie between these radii on the screen.
inline constexpr double grooveInnerOnScreen = 50.0 * 230.0 / 255.0;
inline constexpr double grooveOuterOnScreen = 125.0 * 230.0 / 255.0;

// The tonearm as the player draws it.
inline constexpr double armPivotX = 222.0;
inline constexpr double armPivotY = 271.0;
inline constexpr double armRadius = 134.0;          // half the drawn square's edge
inline constexpr double armPivotOwnX = 0.1484375;   // pivot in the square's −1..+1 coordinates
inline constexpr double armPivotOwnY = 0.5078125;
inline constexpr double armAngleFirstSong = 0.4;    // radians on screen, clockwise positive
inline constexpr double armAngleLastSong = -0.1;
// Texture coordinates run 0..255 over the 268-pixel edge.
inline constexpr double screenPerTexel = 2.0 * armRadius / 255.0;
inline constexpr double pivotU = (armPivotOwnX + 1.0) / 2.0 * 255.0;
inline constexpr double pivotV = (armPivotOwnY + 1.0) / 2.0 * 255.0;

// Where the needle sits, as seen from the pivot with the arm at angle 0: this far away, in this
// direction (radians, screen axes, y down). Chosen so that the needle's distance from the record's
// centre, in picture pixels, falls evenly with the arm's angle (within a third of a pixel) from
// 124.2 at the first song's 0.4 radians to 50.2 at the last song's end, -0.1 radians: the needle
// stays on the grooves, picture radii 50..125, over the whole travel. The player's groove rings
// divide that band evenly between the songs, outermost first, so song k of n starts with the
// needle on the ring before its band (within half a pixel), as a real arm drops between tracks.
inline constexpr double needleDistance = 136.2;
inline constexpr double needleDirection = -1.973;

// The volume slider.
inline constexpr double knobX = 323.0;
inline constexpr double knobTopY = 196.0;
inline constexpr double knobBottomY = 286.0;
inline constexpr double trackLeft = 313.0;
inline constexpr double trackRight = 334.0;   // exclusive: columns 313..333
inline constexpr double trackTop = 190.0;
inline constexpr double trackBottom = 293.0;  // exclusive: rows 190..292

// The icon strip.
inline constexpr double stripBottom = 45.0;   // exclusive: rows 0..44
inline constexpr int slotCount = 8;
inline constexpr double slotY = 22.0;
inline constexpr double iconRadius = 22.0;
inline double slotX(int slot) { return 42.0 + 45.0 * slot; }

// Colours the pictures share, so a sprite's edge blends into what lies under it.
inline Color deckColor() { return colorFromHex(0x2c2e33); }
inline Color stripColor() { return colorFromHex(0x141518); }
inline Color trackColor() { return colorFromHex(0x0e0f11); }
inline Color armEdgeColor() { return colorFromHex(0x1b1c1f); }
inline Color amberLight() { return colorFromHex(0xffb347); }


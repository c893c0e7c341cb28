// Where the player puts each part of its interface, and the few design choices of our skin that
// more than one picture has to agree on (the needle's place on the arm, the deck's colours).
//
// The player fixes the positions: the record turns about (116, 172) with a radius of 115; the
// tonearm picture is a 256 × 256 texture drawn as a 268 × 268 square turned about its pivot, which
// lands at (222, 271); the knob is 28 × 18, centred at x 323 on heights 196 (full volume) to 286;
// the icon strip fills rows 0 to 44 with icons of 44 × 44 centred at x = 42 + 45 i, y 22, between a
// 20 × 45 arrow at each end.
#pragma once

#include "../common/color.h"

namespace demo::skin {

// The window and the pictures.
inline constexpr int kWindowWidth = 400;
inline constexpr int kWindowHeight = 300;
inline constexpr int kArmTextureSize = 256;
inline constexpr int kKnobWidth = 28;
inline constexpr int kKnobHeight = 18;
inline constexpr int kArrowWidth = 20;
inline constexpr int kArrowHeight = 45;

// The turntable.
inline constexpr double kRecordX = 116.0;
inline constexpr double kRecordY = 172.0;
inline constexpr double kRecordRadius = 115.0;
inline constexpr double kPlatterRadius = 121.0;
// Package pictures are 256 wide and drawn 230 wide: the grooves the player draws between picture
// radius 50 and 125 lie between these radii on the screen.
inline constexpr double kGrooveInnerOnScreen = 50.0 * 230.0 / 255.0;
inline constexpr double kGrooveOuterOnScreen = 125.0 * 230.0 / 255.0;

// The tonearm as the player draws it.
inline constexpr double kPivotX = 222.0;
inline constexpr double kPivotY = 271.0;
inline constexpr double kArmRadius = 134.0;          // half the drawn square's edge
inline constexpr double kArmPivotOwnX = 0.1484375;   // pivot in the square's −1..+1 coordinates
inline constexpr double kArmPivotOwnY = 0.5078125;
inline constexpr double kArmAngleFirstSong = 0.4;    // radians on screen, clockwise positive
inline constexpr double kArmAngleLastSong = -0.1;
// Texture coordinates run 0..255 over the 268-pixel edge.
inline constexpr double kScreenPerTexel = 2.0 * kArmRadius / 255.0;
inline constexpr double kPivotU = (kArmPivotOwnX + 1.0) / 2.0 * 255.0;
inline constexpr double kPivotV = (kArmPivotOwnY + 1.0) / 2.0 * 255.0;

// Where the needle sits, as seen from the pivot with the arm at angle 0: this far away, in this
// direction (radians, screen axes, y down). Chosen so that the needle's distance from the record's
// centre, in picture pixels, falls evenly with the arm's angle (within a third of a pixel) from
// 124.2 at the first song's 0.4 radians to 50.2 at the last song's end, -0.1 radians: the needle
// stays on the grooves, picture radii 50..125, over the whole travel. The player's groove rings
// divide that band evenly between the songs, outermost first, so song k of n starts with the
// needle on the ring before its band (within half a pixel), as a real arm drops between tracks.
inline constexpr double kNeedleDistance = 136.2;
inline constexpr double kNeedleDirection = -1.973;

// The volume slider.
inline constexpr double kKnobX = 323.0;
inline constexpr double kKnobTopY = 196.0;
inline constexpr double kKnobBottomY = 286.0;
inline constexpr double kTrackLeft = 313.0;
inline constexpr double kTrackRight = 334.0;   // exclusive: columns 313..333
inline constexpr double kTrackTop = 190.0;
inline constexpr double kTrackBottom = 293.0;  // exclusive: rows 190..292

// The icon strip.
inline constexpr double kStripBottom = 45.0;   // exclusive: rows 0..44
inline constexpr int kSlotCount = 8;
inline constexpr double kSlotY = 22.0;
inline constexpr double kIconRadius = 22.0;
inline double slotX(int slot) { return 42.0 + 45.0 * slot; }

// Colours the pictures share, so a sprite's edge blends into what lies under it.
inline Color deckColor() { return colorFromHex(0x2c2e33); }
inline Color stripColor() { return colorFromHex(0x141518); }
inline Color trackColor() { return colorFromHex(0x0e0f11); }
inline Color armEdgeColor() { return colorFromHex(0x1b1c1f); }
inline Color amberLight() { return colorFromHex(0xffb347); }

}  // namespace demo::skin

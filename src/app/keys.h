// The keyboard: each key does what a pointer control does, through the same operations (playSong,
// openPackage, applyVolume), so the record, the arm, the knob and the strip follow as they would.
//
//   Left, Right          previous, next song of the open package; nothing past the first or last
//   Up, Down             volume up, down by 4 of 64, the knob moved to match
//   Page Up, Page Down   previous, next package of the catalog, opened as a drop on the turntable
//                        opens it, the strip scrolled so that its slot shows
//   Home                 the open package's first song
//   q, Ctrl+Q            quit through the normal shutdown, status 0
//   media keys           Next, Previous, Stop, Play/Pause as the desktop's media controls do them
//                        (app/media_glue.h)
//
// Keys with Alt, and keys with Ctrl other than Ctrl+Q, belong to the desktop and do nothing here;
// so does every key but quit while a pointer drag is in progress (the drag owns the controls).
#pragma once

#include <cstdint>

// WM_KEYDOWN's virtual-key code and modifier flags (platform/window.h).
void pressKey(std::uint32_t virtualKey, std::intptr_t flags);

// Scrolls the strip the least that makes catalog entry `index` one of the eight shown.
void showInStrip(std::int32_t index);

// The knob's place for a volume of 0 to 64: the lowest place at which the knob gives that volume.
float knobPlaceForVolume(std::int32_t volume);

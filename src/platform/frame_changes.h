// What changed in the frame since the one last shown, as rectangles of 16 x 16 tiles: the window
// layer presents only those and the screen keeps the rest, so a still deck costs nothing to show and
// a spinning record costs what it changes, at every scale. Portable and pure.
//
//   static FrameChanges changes;                        // holds the frame last shown (480 KB)
//   frameChangesForget(changes);                        // the screen lost what it showed
//   const std::int32_t n = frameChangesFind(changes, frame);   // takes the frame as the one shown
//   for (std::int32_t i = 0; i < n; ++i) show(changes.rects[i]);
#pragma once

#include <cstdint>

constexpr std::int32_t frameChangesTile = 16;
constexpr std::int32_t frameChangesWidth = 400, frameChangesHeight = 300;
// Tiles across and down; the last row of tiles is 12 pixels high.
constexpr std::int32_t frameChangesColumns = frameChangesWidth / frameChangesTile;
constexpr std::int32_t frameChangesRows = (frameChangesHeight + frameChangesTile - 1) / frameChangesTile;
// Runs of changed tiles alternate with unchanged ones: at most half a row's tiles, rounded up, a row.
constexpr std::int32_t frameChangesMostRects = (frameChangesColumns + 1) / 2 * frameChangesRows;

struct FrameRect {
  std::int32_t left = 0, top = 0, width = 0, height = 0;  // frame pixels
};

struct FrameChanges {
  std::uint32_t shown[frameChangesWidth * frameChangesHeight];
  bool known = false;  // false: nothing is on the screen yet, or it was lost
  FrameRect rects[frameChangesMostRects];
  std::int32_t count = 0;
};

// The next frame is new everywhere: one rectangle of the whole frame.
void frameChangesForget(FrameChanges& changes);

// Compares the 400 x 300 frame (rows of 400 pixels) with the one last shown and fills `rects` with
// where they differ: each row of tiles gives a rectangle per run of changed tiles, and a run that
// continues one of the row above exactly (same columns) extends it. Copies what changed, so the frame
// becomes the one shown. Returns the count; 0 when nothing changed.
std::int32_t frameChangesFind(FrameChanges& changes, const std::uint32_t* frame);

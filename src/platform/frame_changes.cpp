/*
 * Compares a frame with the stored copy of the last one, tile by tile, and lists the differing
 * areas as rectangles. Each tile row is first scanned for changes, then its runs of changed tiles
 * are copied into the stored copy and merged into the list. The stored pixels count only while
 * `known` is set; otherwise the whole frame is taken.
 */
#include "platform/frame_changes.h"

#include <cstddef>
#include <cstring>

namespace {

// Four bytes a pixel, so 64 bytes for one line of a tile. The width, 400, is exactly 25 tiles, so
// no tile crosses a line's end.
constexpr std::size_t tileBytes = frameChangesTile * 4;

// Adds the run of tiles [first, last) of the tile row at `top`, `height` rows high: extends a
// rectangle that ends at the row above with the same columns, else starts one.
void addRun(FrameChanges& changes, std::int32_t first, std::int32_t last, std::int32_t top, std::int32_t height) {
  const std::int32_t left = first * frameChangesTile, width = (last - first) * frameChangesTile;
  for (std::int32_t i = 0; i < changes.count; ++i) {
    FrameRect& r = changes.rects[i];
    if (r.left == left && r.width == width && r.top + r.height == top) {
      r.height += height;
      return;
    }
  }
  // Cannot overflow: 25 columns give at most 13 separate runs, times 19 rows is 247, the array's
  // size.
  changes.rects[changes.count++] = FrameRect{left, top, width, height};
}

}  // namespace

void frameChangesForget(FrameChanges& changes) { changes.known = false; }

std::int32_t frameChangesFind(FrameChanges& changes, const std::uint32_t* frame) {
  changes.count = 0;
  if (!changes.known) {
    std::memcpy(changes.shown, frame, sizeof changes.shown);
    changes.rects[0] = FrameRect{0, 0, frameChangesWidth, frameChangesHeight};
    changes.count = 1;
    changes.known = true;
    return 1;
  }
  for (std::int32_t tileRow = 0; tileRow < frameChangesRows; ++tileRow) {
    const std::int32_t top = tileRow * frameChangesTile;
    // The last row starts at 288, leaving 300 - 288 = 12 lines; a full 16 would read past both
    // buffers.
    const std::int32_t height =
        frameChangesHeight - top < frameChangesTile ? frameChangesHeight - top : frameChangesTile;
    bool changed[frameChangesColumns] = {};
    std::int32_t unchanged = frameChangesColumns;  // once every tile has changed, the rest need no look
    for (std::int32_t y = top; y < top + height && unchanged > 0; ++y) {
      const std::uint32_t* now = frame + y * frameChangesWidth;
      const std::uint32_t* was = changes.shown + y * frameChangesWidth;
      if (std::memcmp(now, was, frameChangesWidth * 4) == 0) continue;
      for (std::int32_t t = 0; t < frameChangesColumns; ++t) {
        if (changed[t]) continue;
        if (std::memcmp(now + t * frameChangesTile, was + t * frameChangesTile, tileBytes) != 0) {
          changed[t] = true;
          --unchanged;
        }
      }
    }
    for (std::int32_t t = 0; t < frameChangesColumns;) {
      if (!changed[t]) {
        ++t;
        continue;
      }
      std::int32_t end = t;
      while (end < frameChangesColumns && changed[end]) ++end;
      // Tiles 3 and 4 changed give t = 3, end = 5: 128 bytes a line from pixel 48.
      for (std::int32_t y = top; y < top + height; ++y)
        std::memcpy(changes.shown + y * frameChangesWidth + t * frameChangesTile,
                    frame + y * frameChangesWidth + t * frameChangesTile,
                    static_cast<std::size_t>(end - t) * tileBytes);
      addRun(changes, t, end, top, height);
      t = end;
    }
  }
  return changes.count;
}

// zunk_skin_preview: a rough stand-in for the player's frame, for checking the skin art by eye
// before the player can show it. It lays a record (a label picture with groove rings drawn in, as
// the player does) on the background, the tonearm turned to a given angle, the knob, the arrows and
// a few icons, with nearest-texel sampling, and reports how far the needle lands from the record's
// centre at the first song, half-way and the end of the last song.
//
//   zunk_skin_preview SKINDIR LABEL.png OUTPREFIX [SONGS]
//   writes OUTPREFIX-first.png (0.4 rad), OUTPREFIX-middle.png (0.15), OUTPREFIX-last.png (-0.1)

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "common/picture.h"
#include "skin/skin_layout.h"
#include "skin/tonearm_art.h"

namespace {

// The player's rings: one grey circle between each two songs' bands. The angle steps in single
// precision, as the player's does, but its sine and cosine are doubles (the float ones round to
// exactly 1 near a quarter turn and put a texel one column off).
void drawRings(Picture& label, int songs) {
  float step = 75.0f / static_cast<float>(songs);
  for (int i = 1; i < songs; ++i) {
    float r = static_cast<float>(static_cast<double>(i) * step + 50.0);
    for (float a = 0; a < 6.283185307179586; a += 0.001f) {
      double s = std::sin(static_cast<double>(a)), c = std::cos(static_cast<double>(a));
      int x = static_cast<int>(s * r + 127.5), y = static_cast<int>(c * r + 127.5);
      uint32_t v = static_cast<uint32_t>(s * 32 + 32);
      setPixel(label, x, y, (v << 16) | (v << 8) | v);
    }
  }
}

// A 256 × 256 texture drawn as a square of 2 × radius turned by angle about its pivot (own
// coordinates −1..+1), as the player places rotated sprites; nearest texel, key skipped.
void drawRotated(Picture& frame, const Picture& texture, double x, double y, double radius,
                 double pivotX, double pivotY, double angle) {
  double cs = std::cos(angle), sn = std::sin(angle);
  for (int row = 0; row < frame.height; ++row) {
    for (int column = 0; column < frame.width; ++column) {
      double dx = column - x, dy = row - y;
      // Undo the turn, then the scale: screen offset back to own coordinates.
      double lx = (dx * cs + dy * sn) / radius + pivotX;
      double ly = (-dx * sn + dy * cs) / radius + pivotY;
      if (lx < -1 || lx >= 1 || ly < -1 || ly >= 1) continue;
      int u = static_cast<int>((lx + 1) / 2 * 255), v = static_cast<int>((ly + 1) / 2 * 255);
      uint32_t texel = pixelAt(texture, u, v);
      if (texel != transparentKey) setPixel(frame, column, row, texel);
    }
  }
}

void blit(Picture& frame, const Picture& sprite, double x, double y) {
  int left = static_cast<int>(x - sprite.width / 2), top = static_cast<int>(y - sprite.height / 2);
  for (int r = 0; r < sprite.height; ++r)
    for (int c = 0; c < sprite.width; ++c) {
      uint32_t p = pixelAt(sprite, c, r);
      int fx = left + c, fy = top + r;
      if (p != transparentKey && fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height)
        setPixel(frame, fx, fy, p);
    }
}

// Where the needle lands on the screen with the arm turned by angle.
void needleOnScreen(double angle, double& sx, double& sy) {
  Texel n = needleTexel();
  double lx = n.u / 255.0 * 2 - 1 - armPivotOwnX, ly = n.v / 255.0 * 2 - 1 - armPivotOwnY;
  double cs = std::cos(angle), sn = std::sin(angle);
  sx = armPivotX + armRadius * (lx * cs - ly * sn);
  sy = armPivotY + armRadius * (lx * sn + ly * cs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: zunk_skin_preview SKINDIR LABEL.png OUTPREFIX [SONGS]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int songs = argc > 4 ? std::atoi(argv[4]) : 4;
  try {
    Picture background = readPng(dir + "/background.png");
    Picture arm = readPng(dir + "/tonearm.png");
    Picture knob = readPng(dir + "/knob.png");
    Picture leftOff = readPng(dir + "/left-arrow-off.png");
    Picture rightOn = readPng(dir + "/right-arrow-on.png");
    Picture label = readPng(argv[2]);
    drawRings(label, songs);
    struct View {
      const char* name;
      double angle;
      double recordTurn;
      double knobY;
    } views[] = {{"first", armAngleFirstSong, 0.0, knobTopY},
                 {"middle", (armAngleFirstSong + armAngleLastSong) / 2, 1.1, 241.0},
                 {"last", armAngleLastSong, 2.5, knobBottomY}};
    for (const View& view : views) {
      Picture frame = background;
      drawRotated(frame, label, recordX, recordY, recordRadius, 0, 0, view.recordTurn);
      drawRotated(frame, arm, armPivotX, armPivotY, armRadius, armPivotOwnX, armPivotOwnY, view.angle);
      blit(frame, knob, knobX, view.knobY);
      blit(frame, leftOff, 10, 22);
      blit(frame, rightOn, 390, 22);
      for (int slot = 1; slot < 4; ++slot)
        drawRotated(frame, label, slotX(slot), slotY, iconRadius, 0, 0, 0);
      writePng(frame, std::string(argv[3]) + "-" + view.name + ".png");
      double sx, sy;
      needleOnScreen(view.angle, sx, sy);
      std::printf("%-6s arm %+.3f rad: needle at (%.1f, %.1f), %.1f px from the record's centre "
                  "(grooves %.1f..%.1f)\n",
                  view.name, view.angle, sx, sy, std::hypot(sx - recordX, sy - recordY),
                  grooveInnerOnScreen, grooveOuterOnScreen);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zunk_skin_preview: %s\n", e.what());
    return 1;
  }
  return 0;
}

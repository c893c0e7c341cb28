/*
 * Sets a line of text glyph by glyph and blends the result over a picture. renderText first walks
 * a pen along the line, keeping a bitmap and a position for each glyph, then measures the box
 * around all the ink and adds the bitmaps into one mask of that size. Drawing needs just the mask,
 * so one rendering can be laid down repeatedly in different inks. FreeType is started and shut
 * down within each renderText call, so no font state survives between calls.
 */
#include "common/text_mask.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace {

std::vector<char32_t> decodeUtf8(const std::string& text) {
  std::vector<char32_t> codes;
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask strips the length bits from the lead byte. For E2 85 93, extra is 2 and the lead
    // leaves 2; the next bytes append 05 and 13 in six-bit steps, giving 0x2153.
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i)
      code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    codes.push_back(code);
  }
  return codes;
}

struct Library {
  FT_Library handle = nullptr;
  Library() {
    if (FT_Init_FreeType(&handle)) throw std::runtime_error("FreeType: cannot start");
  }
  ~Library() { FT_Done_FreeType(handle); }
};

struct Face {
  FT_Face handle = nullptr;
  Face(FT_Library library, const std::string& path) {
    if (FT_New_Face(library, path.c_str(), 0, &handle))
      throw std::runtime_error(path + ": not a usable font");
  }
  ~Face() { FT_Done_Face(handle); }
};

struct Glyph {
  int left, top;  // bitmap corner relative to the pen, y down
  int width, rows;
  std::vector<uint8_t> coverage;
};

}  // namespace

TextMask renderText(const std::string& fontPath, const std::string& text, double pixelSize,
                    double tracking) {
  // Declared before the face so that it is destroyed after it: FT_Done_FreeType also frees the
  // library's faces, and a face must not be released twice.
  Library library;
  Face face(library.handle, fontPath);
  // 26.6 fixed point: sizes in 64ths of a pixel, so fractional sizes fit text to a width exactly.
  FT_Set_Char_Size(face.handle, 0, static_cast<FT_F26Dot6>(pixelSize * 64.0), 72, 72);

  std::vector<Glyph> glyphs;
  std::vector<double> penX;
  double pen = 0.0;
  FT_UInt previous = 0;
  for (char32_t code : decodeUtf8(text)) {
    FT_UInt index = FT_Get_Char_Index(face.handle, code);
    // Index 0 means the font lacks the character, and previous is also 0 before the first letter;
    // neither case is kerned.
    if (previous && index && FT_HAS_KERNING(face.handle)) {
      FT_Vector kern;
      FT_Get_Kerning(face.handle, previous, index, FT_KERNING_UNFITTED, &kern);
      pen += kern.x / 64.0;
    }
    // Each letter is shifted by the pen's fraction of a pixel before it is drawn, so spacing stays
    // even instead of snapping to whole pixels.
    double whole = std::floor(pen);
    // A pen at 10.4 gives whole 10 and a shift of 25/64 pixel.
    FT_Vector shift{static_cast<FT_Pos>((pen - whole) * 64.0), 0};
    // Hinting would pull the outline back onto the pixel grid, and an embedded bitmap could not be
    // shifted by a fraction.
    if (FT_Load_Glyph(face.handle, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
      throw std::runtime_error(fontPath + ": cannot draw a letter of \"" + text + "\"");
    FT_GlyphSlot slot = face.handle->glyph;
    // The shift must come before FT_Render_Glyph, which replaces the outline with a bitmap.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Translate(&slot->outline, shift.x, shift.y);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
      throw std::runtime_error(fontPath + ": cannot draw a letter of \"" + text + "\"");
    Glyph glyph{slot->bitmap_left, -slot->bitmap_top, static_cast<int>(slot->bitmap.width),
                static_cast<int>(slot->bitmap.rows), {}};
    // The pixels are copied because the next FT_Load_Glyph reuses the slot. Source rows are pitch
    // bytes apart, which can exceed the width.
    for (int r = 0; r < glyph.rows; ++r)
      for (int c = 0; c < glyph.width; ++c)
        glyph.coverage.push_back(slot->bitmap.buffer[r * slot->bitmap.pitch + c]);
    glyphs.push_back(std::move(glyph));
    penX.push_back(whole);
    pen += slot->advance.x / 64.0 + tracking;
    previous = index;
  }

  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  for (size_t g = 0; g < glyphs.size(); ++g) {
    // A space has no ink and must not stretch the box; its advance has already moved the pen.
    if (glyphs[g].width == 0 || glyphs[g].rows == 0) continue;
    int x0 = static_cast<int>(std::floor(penX[g])) + glyphs[g].left;
    minX = std::min(minX, x0);
    maxX = std::max(maxX, x0 + glyphs[g].width);
    minY = std::min(minY, glyphs[g].top);
    maxY = std::max(maxY, glyphs[g].top + glyphs[g].rows);
  }
  TextMask mask;
  // Text without ink returns a 0 × 0 mask, for which the drawing loops do nothing.
  if (minX == INT_MAX) return mask;
  mask.width = maxX - minX;
  mask.height = maxY - minY;
  mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);
  for (size_t g = 0; g < glyphs.size(); ++g) {
    const Glyph& glyph = glyphs[g];
    int x0 = static_cast<int>(std::floor(penX[g])) + glyph.left - minX;
    int y0 = glyph.top - minY;
    for (int r = 0; r < glyph.rows; ++r) {
      for (int c = 0; c < glyph.width; ++c) {
        uint8_t& cell = mask.coverage[static_cast<size_t>(y0 + r) * mask.width + x0 + c];
        // Neighbouring glyph boxes can overlap, so coverage is added and capped: 200 + 100 gives
        // 255 instead of wrapping to 44.
        cell = static_cast<uint8_t>(std::min(255, cell + glyph.coverage[r * glyph.width + c]));
      }
    }
  }
  return mask;
}

void drawTextAt(Picture& picture, const TextMask& mask, int left, int top, Color ink,
                double opacity) {
  for (int r = 0; r < mask.height; ++r) {
    for (int c = 0; c < mask.width; ++c) {
      int x = left + c, y = top + r;
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      double a = mask.coverage[static_cast<size_t>(r) * mask.width + c] / 255.0 * opacity;
      // Keyed pixels stay keyed, so text never paints over a sprite's transparent area.
      if (a <= 0.0 || pixelAt(picture, x, y) == transparentKey) continue;
      setPixel(picture, x, y, packVisible(mix(colorAt(picture, x, y), ink, a)));
    }
  }
}

void drawText(Picture& picture, const TextMask& mask, double centreX, double centreY, Color ink,
              double opacity) {
  // Rounding to a whole pixel keeps the mask's values unresampled. A mask 31 wide centred on 128
  // starts at 112.5, which rounds to 113.
  drawTextAt(picture, mask, static_cast<int>(std::lround(centreX - mask.width / 2.0)),
             static_cast<int>(std::lround(centreY - mask.height / 2.0)), ink, opacity);
}


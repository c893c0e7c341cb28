/*
 * Turns a module held in memory into the byte sequence of a .mod file, and looks up the Amiga
 * period for a note number. The encoder appends to one growing vector in file order: title, sample
 * headers, order table, tag, patterns, then sample data. Each field is checked before its bytes
 * are added, and a bad one throws, so a caller gets a complete image or none.
 */
#include "module/mod_file.h"

#include <algorithm>
#include <stdexcept>

namespace {

// ProTracker's periods at finetune 0.
constexpr int amigaPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                              428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                              214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Pads with zero bytes to the fixed width; a text that fills the width exactly has no terminator.
void putText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  if (text.size() > width) throw std::invalid_argument("\"" + text + "\" is too long for the module");
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// High byte first, as the format stores its words: 0x1234 becomes 12 34.
void putWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
  out.push_back(static_cast<uint8_t>(value & 0xff));
}

void check(bool ok, const std::string& what) {
  if (!ok) throw std::invalid_argument(what);
}

}  // namespace

int periodOf(int note) {
  check(note >= 0 && note < 36, "note " + std::to_string(note) + " is outside C-1..B-3");
  return amigaPeriods[note];
}

std::vector<uint8_t> encodeMod(const ModFile& mod) {
  std::vector<uint8_t> out;
  putText(out, mod.title, 20);
  for (const ModSample& s : mod.samples) {
    // Lengths are stored as 16-bit counts of two-byte words, hence the even size and the limit of
    // 2 × 65535 bytes.
    check(s.data.size() % 2 == 0 && s.data.size() <= 131070, s.name + ": bad sample length");
    check(s.loopStart % 2 == 0 && s.loopLength % 2 == 0 &&
              s.loopStart + s.loopLength <= static_cast<int>(s.data.size()),
          s.name + ": bad loop");
    check(s.volume >= 0 && s.volume <= 64, s.name + ": bad volume");
    putText(out, s.name, 22);
    putWord(out, static_cast<int>(s.data.size() / 2));
    out.push_back(0);  // finetune
    out.push_back(static_cast<uint8_t>(s.volume));
    // Loop fields are in words too: a start of 13408 bytes and a length of 32 are written as 6704
    // and 16.
    putWord(out, s.loopLength > 0 ? s.loopStart / 2 : 0);
    putWord(out, s.loopLength > 0 ? s.loopLength / 2 : 1);  // a length of one word means no loop
  }
  check(!mod.order.empty() && mod.order.size() <= 128, "the order list needs 1 to 128 entries");
  out.push_back(static_cast<uint8_t>(mod.order.size()));
  out.push_back(0);  // restart position
  int highest = 0;
  // The table has 128 bytes whatever the song's length. Unused entries are 0 and pass the same
  // check, so pattern 0 must exist.
  for (size_t i = 0; i < 128; ++i) {
    int p = i < mod.order.size() ? mod.order[i] : 0;
    check(p >= 0 && p < static_cast<int>(mod.patterns.size()), "the order names a missing pattern");
    highest = std::max(highest, p);
    out.push_back(static_cast<uint8_t>(p));
  }
  for (char c : std::string("M.K.")) out.push_back(static_cast<uint8_t>(c));
  // Every pattern up to the highest one in the order is stored, as readers count them that way.
  for (int p = 0; p <= highest; ++p) {
    for (const auto& row : mod.patterns[p].rows) {
      for (const ModCell& cell : row) {
        check(cell.sample >= 0 && cell.sample <= 31 && cell.period >= 0 && cell.period < 4096 &&
                  cell.effect >= 0 && cell.effect <= 15 && cell.parameter >= 0 && cell.parameter <= 255,
              "a pattern cell is out of range");
        // The sample number is split over two bytes around the period. Sample 0x11, period 0x358,
        // effect 0xC and parameter 0x20 become 13 58 1C 20.
        out.push_back(static_cast<uint8_t>((cell.sample & 0xf0) | (cell.period >> 8)));
        out.push_back(static_cast<uint8_t>(cell.period & 0xff));
        out.push_back(static_cast<uint8_t>(((cell.sample & 0x0f) << 4) | cell.effect));
        out.push_back(static_cast<uint8_t>(cell.parameter));
      }
    }
  }
  // Sample data follows without separators, in the order of the headers, whose lengths tell a
  // reader where each one ends.
  for (const ModSample& s : mod.samples)
    for (int8_t v : s.data) out.push_back(static_cast<uint8_t>(v));
  return out;
}


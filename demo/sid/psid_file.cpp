#include "sid/psid_file.h"

#include <stdexcept>

namespace {

constexpr uint16_t dataOffset = 0x7C;
// Flags: clock PAL (bits 2-3 = 01), SID 6581 (bits 4-5 = 01), a plain C64 tune.
constexpr uint16_t flagsPal6581 = 0x0014;

void putWord(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));  // header numbers are big-endian
  out.push_back(static_cast<uint8_t>(value & 0xff));
}

void putText(std::vector<uint8_t>& out, const std::string& text) {
  if (text.size() > 32) throw std::invalid_argument("\"" + text + "\" is longer than 32 bytes");
  for (size_t i = 0; i < 32; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

}  // namespace

std::vector<uint8_t> encodePsid(const PsidInfo& info, uint16_t loadAddress,
                                const std::vector<uint8_t>& program) {
  if (info.songs < 1 || info.startSong < 1 || info.startSong > info.songs)
    throw std::invalid_argument("start song outside 1..songs");
  std::vector<uint8_t> out = {'P', 'S', 'I', 'D'};
  putWord(out, 2);            // version
  putWord(out, dataOffset);
  putWord(out, 0);            // load address: in the data's first two bytes
  putWord(out, info.initAddress);
  putWord(out, info.playAddress);
  putWord(out, info.songs);
  putWord(out, info.startSong);
  putWord(out, 0);            // speed: every song timed by the 50 Hz vertical blank
  putWord(out, 0);
  putText(out, info.name);
  putText(out, info.author);
  putText(out, info.released);
  putWord(out, flagsPal6581);
  out.push_back(0);           // start page and page length: no relocation
  out.push_back(0);
  putWord(out, 0);            // reserved
  out.push_back(static_cast<uint8_t>(loadAddress & 0xff));
  out.push_back(static_cast<uint8_t>(loadAddress >> 8));
  out.insert(out.end(), program.begin(), program.end());
  return out;
}


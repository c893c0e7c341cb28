#include "song_format.h"

#include <cstring>

namespace {

bool hasAt(const std::uint8_t* bytes, std::size_t size, std::size_t offset, const char* magic) {
  const std::size_t length = std::strlen(magic);
  return offset + length <= size && std::memcmp(bytes + offset, magic, length) == 0;
}

// Protracker-style modules carry a four-letter tag at 1080 that names their channel count.
bool isProtrackerModule(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1084) return false;
  const char* tags[] = {"M.K.", "M!K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN", "CD81", "OKTA", "OCTA"};
  for (const char* tag : tags)
    if (hasAt(bytes, size, 1080, tag)) return true;
  const std::uint8_t* t = bytes + 1080;
  // "xxCH" and "xCHN" for other channel counts.
  return (t[2] == 'C' && t[3] == 'H' && t[0] >= '0' && t[0] <= '9' && t[1] >= '0' && t[1] <= '9') ||
         (t[1] == 'C' && t[2] == 'H' && t[3] == 'N' && t[0] >= '0' && t[0] <= '9');
}

bool isXm(const std::uint8_t* bytes, std::size_t size) { return hasAt(bytes, size, 0, "Extended Module: "); }
bool isS3m(const std::uint8_t* bytes, std::size_t size) { return hasAt(bytes, size, 44, "SCRM"); }
bool isIt(const std::uint8_t* bytes, std::size_t size) { return hasAt(bytes, size, 0, "IMPM"); }
bool isPsid(const std::uint8_t* bytes, std::size_t size) { return hasAt(bytes, size, 0, "PSID") && size > 0x76; }

// The formats, one row each with its test. Modules of every format go under their own chunk kind
// (chunk_kinds.h); PSID is the SID tune.
const SongFormat formats[] = {
    {"XM", "xm", FTR2, 17, 20, isXm},
    {"S3M", "s3m", STR3, 0, 28, isS3m},
    {"IT", "it", ITR2, 4, 26, isIt},
    {"MOD", "mod", PTR2, 0, 20, isProtrackerModule},
    {"PSID", "sid", SIDP, 0x16, 32, isPsid},
};

}  // namespace

const SongFormat* detectSongFormat(const std::uint8_t* bytes, std::size_t size) {
  for (const SongFormat& f : formats)
    if (f.test(bytes, size)) return &f;
  return nullptr;
}

std::string songTitle(const SongFormat& format, const std::uint8_t* bytes, std::size_t size) {
  std::string title;
  for (std::size_t i = format.titleOffset; i < format.titleOffset + format.titleLength && i < size; ++i) {
    if (bytes[i] == 0) break;
    title.push_back(bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '?');
  }
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

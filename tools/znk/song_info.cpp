/*
 * Turns a song's raw bytes into a SongInfo by really loading them, so a song counts as playable
 * only once its library has accepted it. The SIDP kind goes through the tune check and then
 * libsidplay; every other kind goes to libopenmpt. Both paths start from a SongInfo that is not
 * playable and end by filling in either its details or its problem text. The subsong helpers at
 * the end use no library and work on the header bytes directly.
 */
#include "song_info.h"

#include <sidplay/sidtune.h>

#include <libopenmpt/libopenmpt.hpp>
#include <ostream>
#include <streambuf>

#include "audio/sid_tune_check.h"
#include "platform/utf8_text.h"

namespace {

// libopenmpt tells its loader's warnings to a stream; a check reports only whether it loads.
class DiscardingBuffer : public std::streambuf {
 protected:
  // Reporting success for each character keeps the stream in a good state while nothing is stored.
  int overflow(int character) override { return traits_type::not_eof(character); }
};

// PSID text fields are ISO 8859-1 by convention.
std::string utf8FromLatin1(const char* text) {
  const std::string_view latin1(text ? text : "");
  // A Latin-1 character takes at most two bytes in UTF-8 (0xE9 becomes C3 A9), and one more holds
  // the terminator; the resize below cuts the string back to the text's real length.
  std::string out(latin1.size() * 2 + 1, '\0');
  utf8TextFromLatin1(latin1, out.data(), out.size());
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

void describeModule(const std::uint8_t* bytes, std::size_t size, SongInfo& info) {
  DiscardingBuffer discarding;
  std::ostream silentLog(&discarding);
  try {
    openmpt::module module(bytes, size, silentLog);
    info.title = module.get_metadata("title");
    info.playable = true;
  } catch (const std::exception& e) {
    info.problem = std::string("libopenmpt cannot load it: ") + e.what();
  }
}

void describeSid(const std::uint8_t* bytes, std::size_t size, SongInfo& info) {
  const char* why = "";
  // The size is tested first, so the narrowing cast to 32 bits only sees a length within the
  // limit.
  if (size > static_cast<std::size_t>(sidTuneMaxLength) ||
      !checkSidTune(bytes, static_cast<std::int32_t>(size), &why)) {
    // The size is tested again because an oversized tune never reaches the check, which leaves why
    // empty.
    info.problem = std::string("the player refuses this SID tune: ") +
                   (size > static_cast<std::size_t>(sidTuneMaxLength) ? "larger than C64 memory" : why);
    return;
  }
  sidTune tune(bytes, static_cast<udword>(size));
  sidTuneInfo tuneInfo;
  tune.getInfo(tuneInfo);
  if (!tune) {
    info.problem = std::string("libsidplay cannot load it: ") + (tuneInfo.statusString ? tuneInfo.statusString : "");
    return;
  }
  info.playable = true;
  if (tuneInfo.numberOfInfoStrings > 0) info.title = utf8FromLatin1(tuneInfo.infoString[0]);
  if (tuneInfo.numberOfInfoStrings > 1) info.author = utf8FromLatin1(tuneInfo.infoString[1]);
  if (tuneInfo.numberOfInfoStrings > 2) info.released = utf8FromLatin1(tuneInfo.infoString[2]);
  info.subsongs = tuneInfo.songs;
  info.startSong = tuneInfo.startSong;
}

}  // namespace

SongInfo describeSong(SongKind kind, const std::uint8_t* bytes, std::size_t size) {
  SongInfo info;
  if (kind == SIDP)
    describeSid(bytes, size, info);
  else
    describeModule(bytes, size, info);
  return info;
}

// The count is big-endian: bytes 01 02 give 258.
int sidSubsongCount(const std::uint8_t* bytes, std::size_t size) {
  return size < 0x12 ? 0 : bytes[0x0E] << 8 | bytes[0x0F];
}

void setSidStartSong(std::uint8_t* bytes, int song) {
  bytes[0x10] = static_cast<std::uint8_t>(song >> 8);
  bytes[0x11] = static_cast<std::uint8_t>(song);
}

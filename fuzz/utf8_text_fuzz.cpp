// Fuzz target: the routine every text from a disk goes through, on any bytes. A cleaned title is
// well-formed UTF-8 without control characters and fits its buffer; printable text is the same at
// any length; a cut ends between characters; the strict check agrees with a walk of the steps, and a
// step's character re-encodes to the very bytes it took (so no overlong form passes as one).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/utf8_text.h"

namespace {

// Whether every step of `text` is a character, none a control character when `controls` is false.
bool wellFormed(std::string_view text, bool controls) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8TextStep step = utf8TextStep(text, at);
    if (!step.valid || (!controls && utf8TextControl(step.codePoint))) return false;
    at += step.length;
  }
  return true;
}

// The shortest UTF-8 form of a code point, written out by hand.
std::string encoded(std::uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a buffer size, the rest is the text.
  const std::size_t room = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  bool allValid = true;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8TextStep step = utf8TextStep(text, at);
    if (step.length == 0 || at + step.length > text.size()) std::abort();
    if (step.valid) {
      if (step.codePoint > 0x10FFFF || (step.codePoint >= 0xD800 && step.codePoint <= 0xDFFF)) std::abort();
      if (text.substr(at, step.length) != encoded(step.codePoint)) std::abort();
    } else {
      if (step.length != 1) std::abort();
      allValid = false;
    }
    at += step.length;
  }
  if (utf8TextValid(text) != allValid) std::abort();

  char title[256];
  std::memset(title, 'x', sizeof title);
  utf8TextClean(text, title, room);
  if (room > 0) {
    const std::size_t length = strnlen(title, sizeof title);
    if (length >= room || !wellFormed(std::string_view(title, length), false)) std::abort();
  }

  const std::string printable = utf8TextPrintable(text);
  if (!wellFormed(printable, false)) std::abort();
  if (allValid && printable.size() < text.size()) std::abort();

  const std::size_t cut = utf8TextCut(text, room);
  if (cut > room || cut > text.size()) std::abort();
  if (cut < text.size() && cut + utf8TextStep(text, cut).length <= room) std::abort();  // not the longest

  char latin1[256];
  utf8TextFromLatin1(text, latin1, room);
  if (room > 0 && !wellFormed(std::string_view(latin1, strnlen(latin1, sizeof latin1)), true)) std::abort();
  return 0;
}

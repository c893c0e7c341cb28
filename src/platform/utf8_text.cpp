/*
 * Walks text one UTF-8 sequence at a time, so that cutting, cleaning and escaping never split a
 * character. The loops share one decoding step, which takes a malformed byte as a step of length
 * 1, so they move on through broken input. The functions that fill a caller's buffer stop before a
 * character that would not fit whole and end with a NUL.
 */
#include "platform/utf8_text.h"

#include <algorithm>
#include <cstdio>
#include <utf8cpp/utf8.h>

Utf8TextStep utf8TextStep(std::string_view text, std::size_t at) {
  Utf8TextStep step;
  if (at >= text.size()) return step;
  // utfcpp decides whether the first sequence is well formed; no sequence is longer than 4 bytes.
  const char* begin = text.data() + at;
  const char* end = begin + std::min<std::size_t>(4, text.size() - at);
  // Only an error at the very start counts: a later sequence cut off by the 4-byte window is
  // reported further on.
  if (utf8::find_invalid(begin, end) == begin) {
    step.codePoint = static_cast<unsigned char>(*begin);
    step.length = 1;
    return step;
  }
  const char* next = begin;
  step.codePoint = utf8::unchecked::next(next);
  step.length = static_cast<std::size_t>(next - begin);
  step.valid = true;
  return step;
}

bool utf8TextControl(std::uint32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

bool utf8TextValid(std::string_view text) { return utf8::find_invalid(text.begin(), text.end()) == text.end(); }

std::size_t utf8TextCut(std::string_view text, std::size_t size) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = utf8TextStep(text, at).length;
    // With "aé" (3 bytes) and size 2, é would end at 3, so the cut is 1.
    if (at + length > size) break;
    at += length;
  }
  return at;
}

void utf8TextClean(std::string_view text, char* out, std::size_t size) {
  if (size == 0) return;
  std::size_t at = 0, n = 0;
  while (at < text.size()) {
    const Utf8TextStep step = utf8TextStep(text, at);
    const bool shown = step.valid && !utf8TextControl(step.codePoint);
    const std::size_t length = shown ? step.length : 1;
    // One byte stays free for the NUL.
    if (n + length > size - 1) break;
    if (shown) {
      for (std::size_t i = 0; i < length; ++i) out[n++] = text[at + i];
    } else {
      out[n++] = '?';
    }
    // Advances by the input's length, not the output's: U+0085 is two bytes read, one '?' written.
    at += step.length;
  }
  out[n] = '\0';
}

std::string utf8TextPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8TextStep step = utf8TextStep(text, at);
    if (step.valid && !utf8TextControl(step.codePoint)) {
      out.append(text.substr(at, step.length));
    } else {
      // The value is a control or a single byte, at most 0xFF: four characters and the NUL.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(step.codePoint));
      out += escaped;
    }
    at += step.length;
  }
  return out;
}

void utf8TextFromLatin1(std::string_view text, char* out, std::size_t size) {
  if (size == 0) return;
  std::size_t n = 0;
  for (const char c : text) {
    char character[4];
    const std::size_t length =
        static_cast<std::size_t>(utf8::unchecked::append(static_cast<unsigned char>(c), character) - character);
    // Bytes from 0x80 up take two: E9 becomes C3 A9.
    if (n + length > size - 1) break;
    for (std::size_t i = 0; i < length; ++i) out[n++] = character[i];
  }
  out[n] = '\0';
}

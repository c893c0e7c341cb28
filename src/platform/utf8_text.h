// Text that comes from outside (a disk's package names, module titles, SID names, a manifest) made
// safe to check, cut, show and print. Every such check goes through utf8TextStep, which is utfcpp's
// strict decoding: an overlong form, a UTF-16 surrogate, a 5- or 6-byte form, anything past U+10FFFF
// and a sequence cut short all start no character, and each of their bytes is a stray byte.
//
//   utf8TextValid(name)                        is every byte part of a well-formed character?
//   utf8TextCut(text, 30)                      bytes of the longest start of at most 30 that ends
//                                              between characters
//   utf8TextClean(songName, title, sizeof title)  for a window title or the desktop bus: valid
//                                              UTF-8 without control characters, cut between
//                                              characters; what cannot be shown becomes '?'
//   utf8TextPrintable(fileName)                for a terminal: control characters and stray bytes
//                                              as \xNN, so no escape sequence from a disk reaches it
//   utf8TextFromLatin1(sidName, out, size)     ISO 8859-1 bytes (a SID header's) as UTF-8
//
// A control character is C0, DEL or C1 (U+0080..U+009F: a terminal may take U+009B as CSI).
// Nothing here allocates but utf8TextPrintable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One step through outside text: the character at a place, or one stray byte.
struct Utf8TextStep {
  std::uint32_t codePoint = 0;  // the stray byte's value when !valid
  std::size_t length = 0;       // bytes taken: 1 for a stray byte, 0 only at the end of the text
  bool valid = false;
};

// The character that starts at byte `at` of `text`, or the stray byte there.
Utf8TextStep utf8TextStep(std::string_view text, std::size_t at);

// True when the code point is one a terminal or a title must not be given raw.
bool utf8TextControl(std::uint32_t codePoint);

bool utf8TextValid(std::string_view text);

// The number of bytes of the longest start of `text` that has at most `size` bytes and ends between
// characters (a stray byte counts as one character).
std::size_t utf8TextCut(std::string_view text, std::size_t size);

// Copies `text` into `out` (`size` bytes with its terminator; nothing when size is 0): stray bytes
// and control characters become '?', and the copy ends before a character that would not fit.
void utf8TextClean(std::string_view text, char* out, std::size_t size);

std::string utf8TextPrintable(std::string_view text);

// Each byte as its code point, into `out` (`size` bytes with its terminator; nothing when size is 0),
// ending before a character that would not fit.
void utf8TextFromLatin1(std::string_view text, char* out, std::size_t size);

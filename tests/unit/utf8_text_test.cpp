// The one routine for outside text: which byte strings are UTF-8, and what a title, a terminal and a
// cut make of each. Expected values are worked out from the encoding itself (RFC 3629).
#include <gtest/gtest.h>

#include <string>

#include "platform/utf8_text.h"

namespace {

// Validity concerns the encoding alone, so a row can be valid and still change in both outputs:
// ESC is good UTF-8, yet it is escaped for a terminal and becomes '?' in a title.
struct ByteCase {
  const char* name;
  std::string bytes;
  bool valid;
  // A byte that is not part of valid UTF-8 is escaped by itself, a control character by its code
  // point: C0 AF gives \xc0\xaf, while C2 9B, which decodes to U+009B, gives the single \x9b.
  std::string printable;  // what a terminal is given
  // '?' counts the same way: one for C2 9B, three for the bytes of an encoded surrogate.
  std::string cleaned;    // what a title is given
};

// These strings are built from plain literals, which end at the first NUL, so a NUL inside the
// text has its own test. A literal is split where a hex escape would otherwise take in the next
// character, as the 2 after \x9B.
const ByteCase byteCases[] = {
    {"empty", "", true, "", ""},
    {"ASCII", "Horizon", true, "Horizon", "Horizon"},
    {"two bytes", "caf\xC3\xA9", true, "caf\xC3\xA9", "caf\xC3\xA9"},
    {"three bytes", "\xE2\x82\xAC", true, "\xE2\x82\xAC", "\xE2\x82\xAC"},
    {"four bytes", "\xF0\x9F\x8E\xB5", true, "\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
    {"the largest code point, U+10FFFF", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"one past the largest, U+110000", "\xF4\x90\x80\x80", false, "\\xf4\\x90\\x80\\x80", "????"},
    {"overlong slash C0 AF", "a\xC0\xAF", false, "a\\xc0\\xaf", "a??"},
    {"overlong C1 BF", "\xC1\xBF", false, "\\xc1\\xbf", "??"},
    {"overlong three bytes E0 80 AF", "\xE0\x80\xAF", false, "\\xe0\\x80\\xaf", "???"},
    {"overlong four bytes F0 80 80 AF", "\xF0\x80\x80\xAF", false, "\\xf0\\x80\\x80\\xaf", "????"},
    {"overlong NUL C0 80", "\xC0\x80", false, "\\xc0\\x80", "??"},
    {"high surrogate ED A0 80", "\xED\xA0\x80", false, "\\xed\\xa0\\x80", "???"},
    {"low surrogate ED BF BF", "\xED\xBF\xBF", false, "\\xed\\xbf\\xbf", "???"},
    {"last before the surrogates, U+D7FF", "\xED\x9F\xBF", true, "\xED\x9F\xBF", "\xED\x9F\xBF"},
    {"truncated two-byte form", "ab\xC3", false, "ab\\xc3", "ab?"},
    {"truncated three-byte form", "\xE2\x82", false, "\\xe2\\x82", "??"},
    {"truncated four-byte form before text", "\xF0\x9F\x8Ez", false, "\\xf0\\x9f\\x8ez", "???z"},
    {"stray continuation byte", "\x80x", false, "\\x80x", "?x"},
    {"five-byte form", "\xF8\x88\x80\x80\x80", false, "\\xf8\\x88\\x80\\x80\\x80", "?????"},
    {"six-byte form", "\xFC\x84\x80\x80\x80\x80", false, "\\xfc\\x84\\x80\\x80\\x80\\x80", "??????"},
    {"FE and FF", "\xFE\xFF", false, "\\xfe\\xff", "??"},
    {"Latin-1 byte", "caf\xE9", false, "caf\\xe9", "caf?"},
    {"title escape ESC ] 0 ; BEL", "\x1B]0;owned\x07", true, "\\x1b]0;owned\\x07", "?]0;owned?"},
    {"clear screen ESC [ 2 J", "a\x1B[2Jb", true, "a\\x1b[2Jb", "a?[2Jb"},
    {"tab, newline and DEL", "a\tb\nc\x7F", true, "a\\x09b\\x0ac\\x7f", "a?b?c?"},
    {"C1 CSI as UTF-8, U+009B", "\xC2\x9B" "2J", true, "\\x9b2J", "?2J"},
    {"no-break space, U+00A0, is text", "\xC2\xA0", true, "\xC2\xA0", "\xC2\xA0"},
};

TEST(Utf8Text, EachByteStringIsCheckedPrintedAndCleaned) {
  for (const ByteCase& c : byteCases) {
    EXPECT_EQ(utf8TextValid(c.bytes), c.valid) << c.name;
    EXPECT_EQ(utf8TextPrintable(c.bytes), c.printable) << c.name;
    // Longer than the longest cleaned text above plus its terminator, so no row is cut here.
    char title[64];
    utf8TextClean(c.bytes, title, sizeof title);
    EXPECT_EQ(std::string(title), c.cleaned) << c.name;
    EXPECT_TRUE(utf8TextValid(title)) << c.name;
  }
}

TEST(Utf8Text, NulInsideTheTextIsAControlCharacter) {
  // The length is given because the constructor from a plain literal would stop at the NUL and
  // keep only "a".
  const std::string bytes("a\0b", 3);
  EXPECT_EQ(utf8TextPrintable(bytes), "a\\x00b");
  char title[8];
  utf8TextClean(bytes, title, sizeof title);
  EXPECT_STREQ(title, "a?b");
}

TEST(Utf8Text, CutsFallBetweenCharacters) {
  struct Case {
    std::string text;
    // Both count bytes without a terminator. The cut is the longest prefix of whole characters
    // within size, so it is 0 when the first character alone is too long.
    std::size_t size, cut;
  } cases[] = {
      {"abc", 2, 2},
      {"a\xC3\xA9", 2, 1},           // é would need bytes 2 and 3
      {"a\xC3\xA9", 3, 3},
      {"\xE2\x82\xAC\xE2\x82\xAC", 5, 3},
      {"\xF0\x9F\x8E\xB5", 3, 0},
      {"\xF0\x9F\x8E\xB5", 4, 4},
      {"a\xC0\xAF", 2, 2},           // stray bytes are one byte each
      {"abc", 10, 3},
      {"", 5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8TextCut(c.text, c.size), c.cut) << c.text << " in " << c.size;
}

TEST(Utf8Text, ACleanedTitleEndsBeforeACharacterThatWouldNotFit) {
  // Room for four bytes and the terminator: abc and a two-byte é need five, so é is dropped whole,
  // while abcd fits exactly.
  char title[5];
  utf8TextClean("ab\xE2\x82\xAC", title, sizeof title);  // 5 bytes into room for 4
  EXPECT_STREQ(title, "ab");
  utf8TextClean("abc\xC3\xA9", title, sizeof title);
  EXPECT_STREQ(title, "abc");
  utf8TextClean("abcd", title, sizeof title);
  EXPECT_STREQ(title, "abcd");
  // Only the terminator fits; the 'x' shows that it was really written.
  char one[1] = {'x'};
  utf8TextClean("abc", one, sizeof one);
  EXPECT_EQ(one[0], '\0');
}

TEST(Utf8Text, Latin1BecomesUtf8CutBetweenCharacters) {
  char out[32];
  // A Latin-1 byte from 0x80 up is its own code point and takes two bytes: D6 splits into its top
  // two bits, giving C3, and its low six, giving 96.
  utf8TextFromLatin1("Lasse \xD6\xF6rni", out, sizeof out);
  EXPECT_STREQ(out, "Lasse \xC3\x96\xC3\xB6rni");
  utf8TextFromLatin1("\xFF", out, sizeof out);
  EXPECT_STREQ(out, "\xC3\xBF");
  char four[4];
  utf8TextFromLatin1("ab\xE9", four, sizeof four);  // é takes two bytes: room for one
  EXPECT_STREQ(four, "ab");
  // A C1 byte is a control character once decoded: a title shows '?' for it.
  utf8TextFromLatin1("\x9B", out, sizeof out);
  EXPECT_STREQ(out, "\xC2\x9B");
  char title[8];
  utf8TextClean(out, title, sizeof title);
  EXPECT_STREQ(title, "?");
}

}  // namespace

#include "state/title.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/utf8_text.h"
#include "platform/window.h"
#include "state/player_state.h"

namespace {

constexpr std::size_t marqueeVisible = 30;

// The byte where character `index` of `text` starts (its end when it has fewer).
std::size_t characterStart(std::string_view text, std::size_t index) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < index && at < text.size(); ++i) at += utf8TextStep(text, at).length;
  return at;
}

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) at += utf8TextStep(text, at).length;
  return count;
}

}  // namespace

void setWindowTitle(const char* text) { windowSetTitle(player.mainWindow, text); }

void formatTitle(char* buffer, const char* format, const char* text) {
  // Composed with room for one more character than the title holds, so that a character the
  // composition cuts short always lies past the title's cut.
  char composed[titleSize + 4];
  std::snprintf(composed, sizeof composed, format, text);
  utf8TextClean(composed, buffer, titleSize);
}

void formatMarquee(char* marquee, const char* title) {
  const std::string_view text(title, strnlen(title, titleSize - 1));
  std::size_t n = utf8TextCut(text, titleSize - 1);
  std::memcpy(marquee, text.data(), n);
  if (n < titleSize - 1) marquee[n++] = ' ';
  const std::size_t again = utf8TextCut(text, titleSize - 1 - n);
  std::memcpy(marquee + n, text.data(), again);
  marquee[n + again] = '\0';
}

void sliceMarquee(char* slice, const char* marquee, std::uint32_t steps) {
  const std::string_view text(marquee, strnlen(marquee, titleSize - 1));
  const std::size_t half = characterCount(text) / 2;
  const std::size_t begin = characterStart(text, half == 0 ? 0 : steps % half);
  const std::size_t end = begin + characterStart(text.substr(begin), marqueeVisible);
  std::memcpy(slice, text.data() + begin, end - begin);
  slice[end - begin] = '\0';
}

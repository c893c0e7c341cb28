/*
 * Builds the literal in one pass, with utf8TextStep giving each character's code point and length.
 */
#include "json_text.h"

#include <cstdio>

#include "platform/utf8_text.h"

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const Utf8TextStep step = utf8TextStep(text, at);
    if (!step.valid) {
      out += "\\ufffd";
    } else if (step.codePoint == '"' || step.codePoint == '\\') {
      out += '\\';
      out += static_cast<char>(step.codePoint);
    } else if (utf8TextControl(step.codePoint)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(step.codePoint));
      out += escaped;
    } else {
      out.append(text, at, step.length);
    }
    at += step.length;
  }
  return out + "\"";
}

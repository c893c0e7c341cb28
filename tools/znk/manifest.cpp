/*
 * Reads the small part of TOML that a disk manifest needs, in one pass without a token list, and
 * then checks that nothing required is absent. The parser moves one position through the text;
 * each method starts at the character it expects and leaves the position just after what it took.
 * Keys go to the skin until the first [[package]], and after that to the newest package. The first
 * error ends the parse and is reported with the line reached by then.
 */
#include "manifest.h"

#include <cctype>
#include <cstdint>

namespace {

class ManifestParser {
 public:
  // Keeps references, so the text and the manifest have to outlive the parser.
  ManifestParser(const std::string& text, Manifest& manifest) : text_(text), manifest_(manifest) {}

  bool parse(std::string& error) {
    // Blanks are skipped before the test for the end, so trailing comments or empty lines do not
    // start another statement.
    while (skipBlank(true), at_ < text_.size()) {
      if (!statement()) break;
    }
    if (!error_.empty()) error = "line " + std::to_string(line_) + ": " + error_;
    return error_.empty();
  }

 private:
  // Returns false so that a rule can end with return wrong(...) or add a message after ||.
  bool wrong(const std::string& what) {
    error_ = what;
    return false;
  }

  // Past the end this gives '\0', which matches no syntax, so callers can compare without checking
  // the length.
  char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

  // Spaces, tabs and comments; newlines too when asked (between statements, inside arrays).
  void skipBlank(bool newlines) {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++at_;
      } else if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (c == '\n' && newlines) {
        ++at_;
        ++line_;
      } else {
        break;
      }
    }
  }

  bool endOfLine() {
    skipBlank(false);
    if (at_ < text_.size() && text_[at_] != '\n') return wrong("unexpected text after the value");
    return true;
  }

  bool statement() {
    if (peek() == '[') {
      // Compared character by character: spaces inside the brackets are refused.
      if (text_.compare(at_, 11, "[[package]]") != 0)
        return wrong("the only table is [[package]] (one for each package, in disk order)");
      at_ += 11;
      manifest_.packages.push_back({});
      manifest_.packages.back().line = line_;
      return endOfLine();
    }
    std::string key;
    while (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_' || peek() == '-') key += text_[at_++];
    if (key.empty()) return wrong("expected a key, such as songs = [...]");
    skipBlank(false);
    if (peek() != '=') return wrong("expected '=' after " + key);
    ++at_;
    skipBlank(false);
    // The check for the end of the line allows a comment after the value but no second assignment.
    return assign(key) && endOfLine();
  }

  bool assign(const std::string& key) {
    // Once a package has begun, skin is an unknown key, so it must come first.
    if (manifest_.packages.empty()) {
      if (key != "skin") return wrong("unknown key '" + key + "' before the first [[package]] (only skin)");
      if (!manifest_.skin.empty()) return wrong("skin is given twice");
      return string(manifest_.skin) && (!manifest_.skin.empty() || wrong("skin is empty"));
    }
    ManifestPackage& p = manifest_.packages.back();
    std::string* single = key == "file" ? &p.file : key == "label" ? &p.label : nullptr;
    std::vector<std::string>* list = key == "songs" ? &p.songs : key == "texts" ? &p.texts : nullptr;
    if (single) {
      // An empty string is refused below, so a value that is not empty means the key was seen
      // before.
      if (!single->empty()) return wrong(key + " is given twice in this package");
      return string(*single) && (!single->empty() || wrong(key + " is empty"));
    }
    if (list) {
      if (!list->empty()) return wrong(key + " is given twice in this package");
      return array(*list);
    }
    return wrong("unknown key '" + key + "' in a package (file, label, songs, texts)");
  }

  bool array(std::vector<std::string>& items) {
    if (peek() != '[') return wrong("expected an array of strings: [\"a\", \"b\"]");
    ++at_;
    for (;;) {
      skipBlank(true);
      // Tested before each item, which allows both [] and a comma after the last item.
      if (peek() == ']') {
        ++at_;
        return true;
      }
      std::string item;
      if (!string(item)) return false;
      items.push_back(item);
      skipBlank(true);
      if (peek() == ',') {
        ++at_;
      } else if (peek() != ']') {
        return wrong("expected ',' or ']' in the array");
      }
    }
  }

  // U+00E9 takes the second branch and becomes the bytes C3 A9. Surrogates and codes above 10FFFF
  // must be refused beforehand, as escape does.
  void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // Called with the position just after the backslash.
  bool escape(std::string& out) {
    const char c = peek();
    ++at_;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case 'n': out += '\n'; return true;
      case 't': out += '\t'; return true;
      case 'r': out += '\r'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'u':
      case 'U': {
        const std::size_t digits = c == 'u' ? 4 : 8;
        std::uint32_t code = 0;
        for (std::size_t i = 0; i < digits; ++i) {
          const char h = peek();
          if (!std::isxdigit(static_cast<unsigned char>(h))) return wrong("a \\u escape needs hexadecimal digits");
          // Setting bit 0x20 turns A to F into lower case, so 'B' gives 11. Eight digits just fill
          // the 32 bits of code.
          code = code * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (h | 0x20) - 'a' + 10);
          ++at_;
        }
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return wrong("the escape names no character");
        appendUtf8(out, code);
        return true;
      }
      default: return wrong("unknown escape in a string");
    }
  }

  bool string(std::string& out) {
    const char quote = peek();
    if (quote != '"' && quote != '\'') return wrong("expected a string in quotes");
    ++at_;
    while (at_ < text_.size() && text_[at_] != quote) {
      const char c = text_[at_];
      if (c == '\n') return wrong("a string ends at the end of its line");
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return wrong("a control character in a string");
      ++at_;
      // Between single quotes a backslash is an ordinary character, as in TOML's literal strings.
      if (c == '\\' && quote == '"') {
        if (!escape(out)) return false;
      } else {
        out += c;
      }
    }
    if (at_ == text_.size()) return wrong("a string is not closed");
    ++at_;
    return true;
  }

  const std::string& text_;
  Manifest& manifest_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::string error_;
};

}  // namespace

// The error has to come in empty, because the loop over the packages takes any text in it for a
// failure. The manifest is reset first and may be half filled after false.
bool parseManifest(const std::string& text, Manifest& manifest, std::string& error) {
  manifest = Manifest{};
  ManifestParser parser(text, manifest);
  if (!parser.parse(error)) return false;
  if (manifest.skin.empty()) {
    error = "no skin = \"...\" (a folder of the skin's PNGs, or a system.dat)";
    return false;
  }
  if (manifest.packages.empty()) {
    error = "no [[package]]";
    return false;
  }
  for (const ManifestPackage& p : manifest.packages) {
    // The line is that of the package's [[package]] header, as an absent key has no line of its
    // own.
    const std::string where = "line " + std::to_string(p.line) + ": the package";
    if (p.file.empty()) error = where + " has no file = \"...\"";
    else if (p.label.empty()) error = where + " " + p.file + " has no label = \"...\"";
    else if (p.songs.empty()) error = where + " " + p.file + " has no songs = [...]";
    if (!error.empty()) return false;
  }
  return true;
}

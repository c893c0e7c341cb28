#include "app/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/command_line.h"
#include "app/player_commands.h"
#include "platform/settings_file.h"
#include "platform/sound_control.h"
#include "state/player_state.h"

namespace {

// What loadSettings read, so that an unchanged file is not written again and a rewritten one keeps
// the lines the player does not own.
char readText[settingsFileLimit + 1];
bool fileUsable = true;
// A regular file the player could not read as its own (too large, unreadable, not text, not its
// format): someone's bytes, never replaced.
bool fileKept = false;
char keptReason[96];

// The carriage return counts as blank, so a file with CR LF line ends parses like one with LF.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Trims [begin, end) of blanks on both sides.
void trim(const char*& begin, const char*& end) {
  while (begin < end && blank(*begin)) ++begin;
  while (end > begin && blank(end[-1])) --end;
}

bool equals(const char* begin, const char* end, const char* word) {
  const std::size_t n = std::strlen(word);
  // The range has no terminator of its own, so its length is tested as well; by strncmp alone
  // `volumes` would pass for `volume`.
  return static_cast<std::size_t>(end - begin) == n && std::strncmp(begin, word, n) == 0;
}

// A whole number from minimum to maximum, digits only.
bool number(const char* begin, const char* end, std::int32_t minimum, std::int32_t maximum, std::int32_t* value) {
  // At most four digits keep n at 9999 or below, so it cannot overflow. Leading zeros count: 0064
  // is 64, 00064 is refused.
  if (begin == end || end - begin > 4) return false;
  std::int32_t n = 0;
  for (const char* c = begin; c < end; ++c) {
    if (*c < '0' || *c > '9') return false;
    n = n * 10 + (*c - '0');
  }
  // A refused number returns before the store, so the setting keeps what it held.
  if (n < minimum || n > maximum) return false;
  *value = n;
  return true;
}

// Applies one `key = value` line; null when understood, else what is wrong with it.
const char* applyLine(const char* begin, const char* end, PlayerSettings* settings) {
  // The first = splits the line, so a device name may hold another: `sound = device:a=b` gives
  // `device:a=b`. memchr stays within the line, where strchr would run on into the next.
  const char* equalsSign = static_cast<const char*>(std::memchr(begin, '=', static_cast<std::size_t>(end - begin)));
  if (!equalsSign) return "not key = value";
  const char* keyBegin = begin;
  const char* keyEnd = equalsSign;
  const char* valueBegin = equalsSign + 1;
  const char* valueEnd = end;
  trim(keyBegin, keyEnd);
  trim(valueBegin, valueEnd);
  if (equals(keyBegin, keyEnd, "volume"))
    return number(valueBegin, valueEnd, 0, 64, &settings->volume) ? nullptr : "volume is not 0 to 64";
  if (equals(keyBegin, keyEnd, "scale")) {
    if (equals(valueBegin, valueEnd, "auto")) {
      settings->scale = 0;
      return nullptr;
    }
    return number(valueBegin, valueEnd, 1, 8, &settings->scale) ? nullptr : "scale is not auto or 1 to 8";
  }
  if (equals(keyBegin, keyEnd, "sound")) {
    const std::size_t length = static_cast<std::size_t>(valueEnd - valueBegin);
    // Longer than 7, so that `device:` with no name after it is refused.
    const bool device = length > 7 && std::strncmp(valueBegin, "device:", 7) == 0;
    if (!(device || equals(valueBegin, valueEnd, "nosound"))) return "sound is not nosound or device:NAME";
    // The 160 bytes include the terminator, so 159 characters is the longest value kept. A longer
    // one is refused, since a cut name would no longer name the device.
    if (length >= sizeof settings->sound) return "sound names a device too long to be one";
    std::memcpy(settings->sound, valueBegin, length);
    settings->sound[length] = '\0';
    return nullptr;
  }
  return "not a setting of the player";
}

// The first line of the text that no settings file has: neither blank, a # comment nor `key = value`,
// or holding a control character. 0 when every line is one of those.
std::int32_t foreignLine(const char* text) {
  std::int32_t lineNumber = 1;
  const char* begin = text;
  for (const char* c = text;; ++c) {
    if (*c == '\n' || *c == '\0') {
      const char* first = begin;
      const char* stop = c;
      trim(first, stop);
      if (first < stop && *first != '#' && !std::memchr(first, '=', static_cast<std::size_t>(stop - first)))
        return lineNumber;
      if (*c == '\0') return 0;
      ++lineNumber;
      begin = c + 1;
    } else if (static_cast<unsigned char>(*c) < 0x20 && *c != '\t' && *c != '\r') {
      return lineNumber;
    }
  }
}

// The settings the player writes, each as the line it writes for it.
struct OwnedLine {
  const char* key;
  char line[200];  // "" when the setting writes no line (no sound chosen)
};

// The key of a `key = value` line, trimmed; false for any other line.
bool keyOf(const char* begin, const char* end, const char** keyBegin, const char** keyEnd) {
  trim(begin, end);
  if (begin == end || *begin == '#') return false;
  const char* equalsSign = static_cast<const char*>(std::memchr(begin, '=', static_cast<std::size_t>(end - begin)));
  if (!equalsSign) return false;
  *keyBegin = begin;
  *keyEnd = equalsSign;
  trim(*keyBegin, *keyEnd);
  return true;
}

// Whether a line of the key says what `settings` has for it, however it is spaced.
bool saysTheSame(const char* begin, const char* end, const char* key, const PlayerSettings& settings) {
  PlayerSettings read;
  read.sound[0] = '\0';
  read.scale = -1;
  read.volume = -1;
  trim(begin, end);
  if (applyLine(begin, end, &read) != nullptr) return false;
  if (std::strcmp(key, "sound") == 0) return std::strcmp(read.sound, settings.sound) == 0;
  if (std::strcmp(key, "scale") == 0) return read.scale == settings.scale;
  return read.volume == settings.volume;
}

// The old text with the player's own lines set to `settings`: comments, blank lines and lines of
// keys it does not know stay where they are, byte for byte; a setting it has no line for is added
// at the end. The length, or -1 when the result would be more than a settings file may hold.
std::int32_t mergeSettings(const char* old, const PlayerSettings& settings, char* text, std::int32_t size) {
  char fresh[settingsFileLimit + 1];
  formatSettings(settings, fresh, sizeof fresh);
  OwnedLine owned[] = {{"sound", ""}, {"scale", ""}, {"volume", ""}};
  bool written[3] = {};
  for (OwnedLine& o : owned) {
    // The line formatSettings writes for the key, if any.
    const std::size_t keyLength = std::strlen(o.key);
    for (const char* line = fresh; *line;) {
      const char* end = std::strchr(line, '\n');
      const std::size_t length = end ? static_cast<std::size_t>(end - line + 1) : std::strlen(line);
      if (std::strncmp(line, o.key, keyLength) == 0 && line[keyLength] == ' ' && length < sizeof o.line) {
        std::memcpy(o.line, line, length);
        o.line[length] = '\0';
      }
      line += length;
    }
  }
  std::int32_t out = 0;
  const auto append = [&](const char* bytes, std::size_t count) {
    if (out < 0 || out + static_cast<std::int64_t>(count) >= size) {
      out = -1;
      return;
    }
    std::memcpy(text + out, bytes, count);
    out += static_cast<std::int32_t>(count);
  };
  for (const char* line = old; *line;) {
    const char* end = std::strchr(line, '\n');
    const char* next = end ? end + 1 : line + std::strlen(line);
    const char* stop = end ? end : next;
    const char *keyBegin = nullptr, *keyEnd = nullptr;
    bool replaced = false;
    if (keyOf(line, stop, &keyBegin, &keyEnd)) {
      for (std::size_t i = 0; i < 3; ++i) {
        if (!equals(keyBegin, keyEnd, owned[i].key) || owned[i].line[0] == '\0') continue;
        written[i] = true;
        if (!saysTheSame(line, stop, owned[i].key, settings)) {
          append(owned[i].line, std::strlen(owned[i].line));
          replaced = true;
        }
      }
    }
    if (!replaced) {
      append(line, static_cast<std::size_t>(next - line));
      if (!end && next > line) append("\n", 1);  // a last line without its newline gets one
    }
    line = next;
  }
  for (std::size_t i = 0; i < 3; ++i)
    if (!written[i] && owned[i].line[0] != '\0') append(owned[i].line, std::strlen(owned[i].line));
  if (out >= 0) text[out] = '\0';
  return out;
}

}  // namespace

// The caller passes settings already holding the defaults, as missing and refused lines change
// nothing. A key given twice takes its last good value.
bool parseSettings(const char* text, PlayerSettings* settings, char* complaint, std::int32_t complaintSize) {
  if (complaint && complaintSize > 0) complaint[0] = '\0';
  bool understood = true;
  std::int32_t lineNumber = 0;
  for (const char* line = text; *line != '\0';) {
    const char* end = std::strchr(line, '\n');
    if (!end) end = line + std::strlen(line);
    ++lineNumber;
    const char* begin = line;
    const char* stop = end;
    trim(begin, stop);
    if (begin < stop && *begin != '#') {
      // A bad line does not end the parse: later lines still apply, but once understood is false
      // their complaints are dropped.
      if (const char* wrong = applyLine(begin, stop, settings); wrong && understood) {
        understood = false;
        if (complaint && complaintSize > 0)
          std::snprintf(complaint, static_cast<std::size_t>(complaintSize), "line %d: %s", static_cast<int>(lineNumber), wrong);
      }
    }
    // On a last line without a newline, end is at the terminator; staying there ends the loop
    // instead of reading past the text.
    line = *end == '\n' ? end + 1 : end;
  }
  return understood;
}

std::int32_t formatSettings(const PlayerSettings& settings, char* text, std::int32_t size) {
  char scale[8];
  // A scale outside 1 to 8 goes out as auto, which applyLine reads back as 0.
  if (settings.scale >= 1 && settings.scale <= 8) std::snprintf(scale, sizeof scale, "%d", static_cast<int>(settings.scale));
  else std::snprintf(scale, sizeof scale, "auto");
  // With no sound remembered its line is left out, since applyLine would refuse an empty value.
  const int n = std::snprintf(text, static_cast<std::size_t>(size),
                              "# ZUNK! remembers these between runs; it rewrites this file when it ends.\n"
                              "%s%s%s"
                              "scale = %s\n"
                              "volume = %d\n",
                              settings.sound[0] ? "sound = " : "", settings.sound, settings.sound[0] ? "\n" : "",
                              scale, static_cast<int>(settings.volume));
  // snprintf returns the length the whole text needed, not what fitted: 300 needed in a size of
  // 200 gives 199.
  return n < 0 ? 0 : (n < size ? n : size - 1);
}

PlayerSettings loadSettings() {
  PlayerSettings settings;
  const char* why = nullptr;
  const std::int32_t length = settingsFileRead(readText, &why);
  char path[512];
  if (!settingsFilePath(path, sizeof path)) std::snprintf(path, sizeof path, "the settings file");
  fileUsable = true;
  fileKept = false;
  if (length < 0) {
    std::fprintf(stderr, "zunk: %s: %s; using the default settings\n", path, why);
    fileUsable = false;
    // A regular file that could not be read (too large, unreadable) is someone's; a FIFO or a
    // device in its place holds nothing to lose.
    fileKept = settingsFileIsPlain();
    std::snprintf(keptReason, sizeof keptReason, "%s", why);
    return settings;
  }
  if (std::strlen(readText) != static_cast<std::size_t>(length)) {
    std::fprintf(stderr, "zunk: %s: not a text file; using the default settings\n", path);
    fileUsable = false;
    fileKept = true;
    std::snprintf(keptReason, sizeof keptReason, "not a text file");
    return PlayerSettings{};
  }
  if (const std::int32_t line = foreignLine(readText)) {
    std::fprintf(stderr, "zunk: %s: line %d is not a setting (not key = value); not a settings file, using the default settings\n",
                 path, static_cast<int>(line));
    fileUsable = false;
    fileKept = true;
    std::snprintf(keptReason, sizeof keptReason, "not a settings file");
    return PlayerSettings{};
  }
  char complaint[96];
  if (!parseSettings(readText, &settings, complaint, sizeof complaint))
    std::fprintf(stderr, "zunk: %s: %s; that setting keeps its default\n", path, complaint);
  return settings;
}

void saveSettings(const PlayerSettings& settings) {
  char path[512];
  if (!settingsFilePath(path, sizeof path)) std::snprintf(path, sizeof path, "the settings file");
  if (fileKept) {
    std::fprintf(stderr, "zunk: %s: cannot be written (%s: it is left as it is); the settings are not remembered\n", path,
                 keptReason);
    return;
  }
  char text[settingsFileLimit + 1];
  // A file of the player's keeps its comments and other lines; a new one is the player's own text.
  const std::int32_t length = fileUsable && readText[0] != '\0' ? mergeSettings(readText, settings, text, sizeof text)
                                                              : formatSettings(settings, text, sizeof text);
  if (length < 0) {
    std::fprintf(stderr, "zunk: %s: cannot be written (the settings would make it larger than a settings file can be); "
                         "the settings are not remembered\n", path);
    return;
  }
  if (fileUsable && std::strcmp(text, readText) == 0) return;
  const char* why = nullptr;
  if (!settingsFileWrite(text, length, &why))
    std::fprintf(stderr, "zunk: %s: cannot be written (%s); the settings are not remembered\n", path, why);
}

void applySettings(const PlayerSettings& settings, PlayerOptions* options) {
  options->rememberedSound = settings.sound;
  options->volume = settings.volume;
  if (!options->scaleGiven) options->scale = settings.scale;
}

void rememberRun(const PlayerOptions& options, PlayerSettings* settings) {
  // The knob's place, not player.volume: that is set only once a song has started, and a run that
  // played nothing (no packages) leaves the knob where it began.
  settings->volume = volumeFromKnob();
  // An empty choice leaves the earlier remembered device in place.
  if (const char* chosen = soundSetupDialogChoice(); chosen[0] != '\0')
    std::snprintf(settings->sound, sizeof settings->sound, "%s", chosen);
  // A scale given for this run is stored, so it also holds for later runs that give none.
  if (options.scaleGiven) settings->scale = options.scale;
}

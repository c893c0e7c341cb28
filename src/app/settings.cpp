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

// What loadSettings read, so that an unchanged file is not written again.
char readText[settingsFileLimit + 1];
bool fileUsable = true;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Trims [begin, end) of blanks on both sides.
void trim(const char*& begin, const char*& end) {
  while (begin < end && blank(*begin)) ++begin;
  while (end > begin && blank(end[-1])) --end;
}

bool equals(const char* begin, const char* end, const char* word) {
  const std::size_t n = std::strlen(word);
  return static_cast<std::size_t>(end - begin) == n && std::strncmp(begin, word, n) == 0;
}

// A whole number from minimum to maximum, digits only.
bool number(const char* begin, const char* end, std::int32_t minimum, std::int32_t maximum, std::int32_t* value) {
  if (begin == end || end - begin > 4) return false;
  std::int32_t n = 0;
  for (const char* c = begin; c < end; ++c) {
    if (*c < '0' || *c > '9') return false;
    n = n * 10 + (*c - '0');
  }
  if (n < minimum || n > maximum) return false;
  *value = n;
  return true;
}

// Applies one `key = value` line; null when understood, else what is wrong with it.
const char* applyLine(const char* begin, const char* end, PlayerSettings* settings) {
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
    const bool device = length > 7 && std::strncmp(valueBegin, "device:", 7) == 0;
    if (!(device || equals(valueBegin, valueEnd, "nosound"))) return "sound is not nosound or device:NAME";
    if (length >= sizeof settings->sound) return "sound names a device too long to be one";
    std::memcpy(settings->sound, valueBegin, length);
    settings->sound[length] = '\0';
    return nullptr;
  }
  return "not a setting of the player";
}

}  // namespace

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
      if (const char* wrong = applyLine(begin, stop, settings); wrong && understood) {
        understood = false;
        if (complaint && complaintSize > 0)
          std::snprintf(complaint, static_cast<std::size_t>(complaintSize), "line %d: %s", static_cast<int>(lineNumber), wrong);
      }
    }
    line = *end == '\n' ? end + 1 : end;
  }
  return understood;
}

std::int32_t formatSettings(const PlayerSettings& settings, char* text, std::int32_t size) {
  char scale[8];
  if (settings.scale >= 1 && settings.scale <= 8) std::snprintf(scale, sizeof scale, "%d", static_cast<int>(settings.scale));
  else std::snprintf(scale, sizeof scale, "auto");
  const int n = std::snprintf(text, static_cast<std::size_t>(size),
                              "# ZUNK! remembers these between runs; it rewrites this file when it ends.\n"
                              "%s%s%s"
                              "scale = %s\n"
                              "volume = %d\n",
                              settings.sound[0] ? "sound = " : "", settings.sound, settings.sound[0] ? "\n" : "",
                              scale, static_cast<int>(settings.volume));
  return n < 0 ? 0 : (n < size ? n : size - 1);
}

PlayerSettings loadSettings() {
  PlayerSettings settings;
  const char* why = nullptr;
  const std::int32_t length = settingsFileRead(readText, &why);
  char path[512];
  if (!settingsFilePath(path, sizeof path)) std::snprintf(path, sizeof path, "the settings file");
  fileUsable = true;
  if (length < 0) {
    std::fprintf(stderr, "zunk: %s: %s; using the default settings\n", path, why);
    fileUsable = false;
    return settings;
  }
  if (std::strlen(readText) != static_cast<std::size_t>(length)) {
    std::fprintf(stderr, "zunk: %s: not a text file; using the default settings\n", path);
    fileUsable = false;
    return PlayerSettings{};
  }
  char complaint[96];
  if (!parseSettings(readText, &settings, complaint, sizeof complaint))
    std::fprintf(stderr, "zunk: %s: %s; that setting keeps its default\n", path, complaint);
  return settings;
}

void saveSettings(const PlayerSettings& settings) {
  char text[settingsFileLimit + 1];
  const std::int32_t length = formatSettings(settings, text, sizeof text);
  if (fileUsable && std::strcmp(text, readText) == 0) return;
  const char* why = nullptr;
  if (!settingsFileWrite(text, length, &why)) {
    char path[512];
    if (!settingsFilePath(path, sizeof path)) std::snprintf(path, sizeof path, "the settings file");
    std::fprintf(stderr, "zunk: %s: cannot be written (%s); the settings are not remembered\n", path, why);
  }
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
  if (const char* chosen = soundSetupDialogChoice(); chosen[0] != '\0')
    std::snprintf(settings->sound, sizeof settings->sound, "%s", chosen);
  if (options.scaleGiven) settings->scale = options.scale;
}

// The settings the player remembers from one run to the next, in the settings file
// (platform/settings_file.h) as `key = value` lines:
//
//   sound = device:NAME      the set-up dialog's last choice (or `nosound`), shown first next time
//   scale = 2                the window's scale, 1 to 8, or `auto`
//   volume = 48              the knob's volume, 0 to 64
//
//   PlayerSettings s = loadSettings();     // the defaults when there is no file; one line when broken
//   applySettings(s, &options); playerMain(options);
//   rememberRun(options, &s); saveSettings(s);   // written whole or not at all
//
// Blank lines and lines that start with # are skipped. A line that is not understood (no `=`, a
// key the player does not know, a value out of range) leaves its setting at the default; the file's
// first such line is named once on stderr.
#pragma once

#include <cstdint>

struct PlayerSettings {
  char sound[160] = "";      // "nosound" or "device:NAME"; "": no choice remembered
  std::int32_t scale = 0;    // 0: auto, the window layer chooses
  std::int32_t volume = 64;  // where the knob starts, as the design's knob does
};

// Parses the file's text. True when every line was understood; otherwise false with the first
// problem in `complaint` ("line 3: volume is not 0 to 64").
bool parseSettings(const char* text, PlayerSettings* settings, char* complaint, std::int32_t complaintSize);
// The file's text for these settings; returns its length (cut to `size` - 1).
std::int32_t formatSettings(const PlayerSettings& settings, char* text, std::int32_t size);

// The settings in the file, or the defaults where it has none. A file that cannot be used (not a
// regular file, too large, unreadable, not text, a line that is neither blank, a # comment nor
// `key = value`) is one line on stderr and all the defaults; a line not understood is one line and
// its setting's default.
PlayerSettings loadSettings();
// Writes them when they differ from what loadSettings read; one line on stderr when it cannot. A
// regular file the player could not read as its own is never replaced (one line says so); a file it
// rewrites keeps its comments, blank lines and lines of other keys as they were.
void saveSettings(const PlayerSettings& settings);

struct PlayerOptions;
// What the settings give the start-up: the dialog's remembered choice, the knob's volume, and the
// scale unless --scale or ZUNK_SCALE gave one.
void applySettings(const PlayerSettings& settings, PlayerOptions* options);
// What a run leaves to remember: the knob's volume at the end, the device picked in the set-up
// dialog (when it was shown and answered), and a scale that was given.
void rememberRun(const PlayerOptions& options, PlayerSettings* settings);

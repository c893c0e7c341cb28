// The player's settings file: $XDG_CONFIG_HOME/zunk/zunk.conf, or ~/.config/zunk/zunk.conf when
// XDG_CONFIG_HOME is unset or not an absolute path. This unit moves its bytes; what they mean is
// app/settings.h's business.
//
//   char text[settingsFileLimit + 1];
//   std::int32_t n = settingsFileRead(text, &why);    // at start-up: -1 and why when unusable
//   settingsFileWrite(text, length, &why);             // at shutdown: all of it or nothing
//
// Reading is defensive: the file is opened without blocking (a FIFO in its place is refused, not
// waited on), must be a regular file and at most settingsFileLimit bytes. Writing goes to a new
// file beside it, synced, then renamed over it, so a reader never sees half a file. A symbolic link
// in its place (a dotfiles checkout) is written through: the new file is made beside the link's
// target and renamed over that, the link kept; a link that leads nowhere is left alone.
#pragma once

#include <cstdint>

constexpr std::int32_t settingsFileLimit = 4096;

// The file's path, cut to `size` bytes; false when there is no home to put it in.
bool settingsFilePath(char* path, std::int32_t size);

// Reads the whole file into `text` (settingsFileLimit + 1 bytes) and terminates it. Returns its length;
// 0 with why = null when there is no file; -1 with a reason when it cannot be used.
std::int32_t settingsFileRead(char* text, const char** why);

// Whether a regular file has the settings file's name (links followed): one that could not be read
// still holds someone's bytes, where a FIFO, a device or a socket holds none.
bool settingsFileIsPlain();

// Replaces the file (a link's target) with `length` bytes of `text`, making its folder (mode 0700)
// when missing. False, with a reason, when it could not; the old file then stays as it was.
bool settingsFileWrite(const char* text, std::int32_t length, const char** why);

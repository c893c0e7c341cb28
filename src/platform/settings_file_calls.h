// What the settings file (settings_file.h) asks of each system: where the folder that holds zunk/
// is, how its parts are joined, and how that folder is made. settings_file.cpp does the rest, the
// same everywhere.
#pragma once

#include <cstddef>

// The folder that holds zunk/, cut to `size` bytes; false when the environment names none.
bool settingsSystemConfigHome(char* path, std::size_t size);

// What settingsSystemConfigHome found missing, for the line that says the settings are not kept.
extern const char* const settingsSystemNoHome;

// The separator between a folder and a name in a path.
extern const char settingsSystemSeparator;

// The file a symbolic link at `path` leads to, as an absolute path in `target`; `path` itself when it
// is no link. 0 or the error number (ENOENT: a link that leads nowhere).
int settingsSystemLinkTarget(const char* path, char* target, std::size_t size);

// Whether `path` leads to a regular file (links followed).
bool settingsSystemIsPlain(const char* path);

// Makes `folder` (zunk/ in the config home) when missing, private to the user where the system has
// such modes. 0 or the error number; ENOTDIR when something other than a folder has its name.
int settingsSystemMakeFolder(const char* folder);

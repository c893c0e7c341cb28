// The player's command line: `zunk [OPTIONS] [DISK-FOLDER | PACKAGE.znk]`, and the environment
// variables that stand in for options (ZUNK_SCALE, ZUNK_UNPACED).
//
//   CommandLine line = parseCommandLine(argc, argv);
//   if (!line.run) return line.exitStatus;      // --help, --version, or a one-line error: status 2
//   ... enter line.options.folder, then playerMain(line.options) ...
//
// Parsing only reads: the folder is checked to exist, nothing is opened or entered.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// How the player's start-up starts the sound layer. SetupDialog: the audio library's set-up dialog,
// as the player asks at every start (soundAnswer or ZUNK_SOUND_SETUP answers it unattended).
// Offline: no device, no mixing thread and no dialog; the mixer runs only when the caller pulls
// samples with soundRenderOffline (znk preview and wav, the tests, the benchmarks).
enum class SoundStart { SetupDialog, Offline };

// What the command line, or a tool that runs the player, asks of its start-up (app/shell.h).
struct PlayerOptions {
  SoundStart sound = SoundStart::SetupDialog;
  std::int32_t offlineMixRate = 44100;  // with SoundStart::Offline
  std::string folder;          // the disk's folder as given; empty: the current folder
  std::string firstPackage;    // a package file name in that folder to open first; empty: the first
  std::string soundAnswer;     // default, nosound, cancel or device:NAME; empty: ZUNK_SOUND_SETUP or ask
  std::int32_t scale = 0;      // 1 to 8 screen pixels per frame pixel; 0: the window layer chooses
  bool unpaced = false;        // a frame on every pass of the main loop
  bool scaleGiven = false;     // scale came from --scale or ZUNK_SCALE, not from the settings
  bool noConfig = false;       // --no-config: the settings file is neither read nor written
  // From the settings file (app/settings.h), or its defaults.
  std::string rememberedSound; // the set-up dialog's last choice, shown first: nosound or device:NAME
  std::int32_t volume = 64;    // where the knob starts, 0 to 64
  bool mediaControls = false;  // the player on the session bus (the desktop's player only)
  // The window's icon, size x size pixels of 0xAARRGGBB; the player's own when started as zunk.
  const std::uint32_t* icon = nullptr;
  std::int32_t iconSize = 0;
};

struct CommandLine {
  PlayerOptions options;
  bool run = true;             // false: the program ends at once with exitStatus
  int exitStatus = 0;
};

constexpr std::int32_t largestScale = 8;

// Options win over the environment. --help and --version print to `out`; errors are one line on
// `err` and exit status 2.
CommandLine parseCommandLine(int argc, char** argv, std::FILE* out = stdout, std::FILE* err = stderr);

// "auto" is 0, "1" to "8" themselves; -1 for anything else.
std::int32_t scaleFromText(const char* text);

// The folder a message names: the one given, or the current folder's path.
std::string folderForMessages(const PlayerOptions& options);

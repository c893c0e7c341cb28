#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/command_line.h"
#include "app/player_icon.h"
#include "app/settings.h"
#include "app/shell.h"
#include "app/start_folder.h"
#include "platform/path_text.h"
#include "platform/program_folder.h"
#include "platform/standard_streams.h"
#include "platform/user_message.h"

int main(int argc, char** argv) {
  const StandardStreams streams = standardStreamsConnect();
  CommandLine line = parseCommandLine(argc, argv, streams.output, streams.error);
  if (!line.run) {
    standardStreamsRelease();
    return line.exitStatus;
  }
  line.options.icon = playerIcon;
  line.options.iconSize = playerIconSize;
  line.options.mediaControls = true;
  // The settings file (unless --no-config) may choose the scale and the knob: read before start-up.
  PlayerSettings settings;
  if (!line.options.noConfig) {
    settings = loadSettings();
    applySettings(settings, &line.options);
  }
  // Started with no disk in a folder without packages (a double-click where the program was
  // unpacked or installed), the demo disk that ships with it plays.
  if (line.options.folder.empty()) line.options.folder = startFolder(programFolder());
  // The disk is read from, and temp.mod written to, the working folder: a folder given on the
  // command line plays as if the player had been started in it.
  if (!line.options.folder.empty()) {
    std::error_code error;
    std::filesystem::current_path(pathFromText(line.options.folder), error);
    if (error) {
      userMessage(streams.error, "zunk: %s: cannot enter the folder (%s)", line.options.folder.c_str(),
                  error.message().c_str());
      standardStreamsRelease();
      return 2;
    }
  }
  // From here on the player ends only by its own shutdown, never with a console it borrowed.
  standardStreamsRelease();
  const std::int32_t status = playerMain(line.options);
  if (!line.options.noConfig) {
    rememberRun(line.options, &settings);
    saveSettings(settings);
  }
  return status;
}

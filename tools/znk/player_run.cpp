/*
 * Runs the player inside the command's own process, in a temporary folder that becomes the working
 * folder. PlayerRun carries what must be undone: the first folder, the temporary one and whether
 * start-up was begun. stopPlayer reads it and is called after startPlayer whether that succeeded
 * or not.
 */
#include "player_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/shell.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/window_scripted.h"
#include "state/player_state.h"

namespace fs = std::filesystem;

bool enterPlayerFolder(const std::vector<PlayerFile>& files, PlayerRun& run, std::string& error) {
  std::error_code code;
  run.startFolder = fs::current_path(code);
  const std::string folder = temporaryFolderMake("znk-player");
  if (folder.empty()) {
    error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
    return false;
  }
  run.work = pathFromText(folder);
  for (const PlayerFile& file : files) {
    // Made absolute while the first folder is still current; a relative link would be looked up
    // from run.work.
    const fs::path source = fs::absolute(file.source, code);
    fs::create_symlink(source, run.work / pathFromText(file.name), code);
    // Windows lets only privileged users make links: a copy in the private folder serves as well.
    if (code) fs::copy_file(source, run.work / pathFromText(file.name), code);
    // A copy that succeeds clears the code the failed link left, so only a file with neither stops
    // the loop.
    if (code) break;
  }
  if (!code) fs::current_path(run.work, code);
  if (code) {
    error = "cannot prepare a temporary folder: " + code.message();
    fs::remove_all(run.work, code);
    run.work.clear();
    return false;
  }
  return true;
}

PlayerMessagesHeld::PlayerMessagesHeld() {
  std::fflush(stderr);
  savedStderr = dup(STDERR_FILENO);
  const int nowhere = open(fileNullDevice, O_WRONLY);
  // Without a saved copy stderr could not be put back, so it is then left alone.
  if (savedStderr >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
  if (nowhere >= 0) close(nowhere);
}

PlayerMessagesHeld::~PlayerMessagesHeld() {
  if (savedStderr < 0) return;
  std::fflush(stderr);
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
}

bool startPlayer(PlayerRun& run, std::string& error) {
  PlayerMessagesHeld held;
  resetPlayerState();
  PlayerOptions options;
  options.sound = SoundStart::Offline;
  // Set before startUp, so that stopPlayer calls shutDown even after a ScriptedExit.
  run.started = true;
  try {
    startUp(options);
  } catch (const ScriptedExit&) {
    error = "the sound layer opened no stream for the first song";
    return false;
  }
  return true;
}

void stopPlayer(PlayerRun& run) {
  if (run.started) {
    PlayerMessagesHeld held;
    shutDown();
  }
  run.started = false;
  std::error_code code;
  // The folder is left before it is removed; remove_all deletes the links in it, not the files
  // they point to.
  if (!run.startFolder.empty()) fs::current_path(run.startFolder, code);
  if (!run.work.empty()) fs::remove_all(run.work, code);
  run.work.clear();
}

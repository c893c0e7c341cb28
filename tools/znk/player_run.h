// The player itself, started in-process for the znk commands that show or play what it would:
// its own start-up (app/shell.h) on the scripted window and the offline sound driver.
//
//   PlayerRun run;
//   if (!enterPlayerFolder({{disk / "system.dat", "system.dat"}, ...}, run, error)) return fail(error);
//   scriptedReset();
//   if (startPlayer(run, error)) { { PlayerMessagesHeld held; openPackage(1); } runPass(); ... }
//   stopPlayer(run);   // shutDown, back to the first working folder, the folder removed
//
// Playing a module writes "temp.mod" into the working folder, which must never be an author's disk
// (a player running there owns its temp.mod): the player runs in a fresh temporary folder of its
// own, holding links to the files it is to read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A file for the player's folder: a link named `name` to `source`.
struct PlayerFile {
  std::filesystem::path source;
  std::string name;
};

struct PlayerRun {
  std::filesystem::path startFolder, work;
  bool started = false;
};

// While one lives, what the player's code says on stderr about the disk (a skin missing, a module
// that cannot play) goes nowhere: a znk command's stderr is its own one-line errors. The command's
// own output (a progress bar on stderr) is made outside it.
class PlayerMessagesHeld {
 public:
  PlayerMessagesHeld();
  ~PlayerMessagesHeld();
  PlayerMessagesHeld(const PlayerMessagesHeld&) = delete;
  PlayerMessagesHeld& operator=(const PlayerMessagesHeld&) = delete;

 private:
  int savedStderr = -1;
};

// Makes the folder with a link to each file and enters it; false with the reason.
bool enterPlayerFolder(const std::vector<PlayerFile>& files, PlayerRun& run, std::string& error);

// startUp, with a fresh player state (the caller resets the scripted window and sets its clock),
// on the scripted window and the offline driver. False when the player would have ended the
// process (the first song's stream could not be opened). Its messages are held meanwhile.
bool startPlayer(PlayerRun& run, std::string& error);

// shutDown if the player started, then leaves and removes the folder.
void stopPlayer(PlayerRun& run);

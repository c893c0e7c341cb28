// The folder the player plays when it is given none: the one it was started in, unless that holds
// no package, as where a listener first double-clicks the program (the zip's folder, a menu's
// shortcut): then the demo disk that ships with the player.
//
//   if (options.folder.empty()) options.folder = startFolder(programFolder());
//
// The demo disk is looked for beside the program (demo-disk, as the Windows zip and installer put
// it), where an installed tree keeps it (../share/zunk/demo-disk) and in the build tree
// (../demo-disk beside src/). Empty: the current folder stays, and the player says it has no
// packages.
#pragma once

#include <string>

std::string startFolder(const std::string& programFolder);

// Whether the folder holds a package (*.znk, any case) to play.
bool folderHasPackages(const std::string& folder);

// Whether a file name is a package's: it ends in .znk, in any case.
bool isPackageName(const std::string& name);

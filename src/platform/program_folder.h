// Where the running program's own file is, so that the player can find what ships beside it (the
// demo disk) whatever folder it was started in.
//
//   std::string folder = programFolder();   // "C:\Program Files\ZUNK", "/usr/bin"; "" when unknown
//
// The path is UTF-8 text without a trailing separator; links are resolved where the system does so.
#pragma once

#include <string>

std::string programFolder();

// What the code under test writes to stderr, for a test to read back:
//
//   captureStderr();
//   loadSkin();                                  // says on stderr what it could not read
//   const std::string said = capturedStderr();   // everything written since, and stderr restored
//
// Natively this is gtest's CaptureStderr, which points descriptor 2 at a temporary file with dup2.
// The browser build's unit tests run under node, where emscripten's dup and dup2 cannot do that:
// they open the descriptor's path again (a standard stream has none, and the O_EXCL of mkstemp's
// file refuses a second open) and close node's own descriptor 2 on the way, so gtest captures
// nothing and stderr stays closed for the rest of the program. There the capture swaps the file
// behind descriptor 2 in emscripten's file table instead; writes through stderr, std::cerr and
// write(2) all go there. One capture at a time, as with gtest's.
#pragma once

#include <string>

void captureStderr();
std::string capturedStderr();

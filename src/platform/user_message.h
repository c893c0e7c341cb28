// Messages a user must see: those that end the player (an unknown option, a folder that does not
// exist, no packages, no window) and those without which what happens makes no sense.
//
//   userMessage(stderr, "zunk: %s: no such folder or package", name);   // one line, no newline given
//
// The line goes to `stream` as every message of the program does. A Windows program started from
// Explorer has no standard error that anyone reads: there the line is also shown in a message box,
// which waits for OK, whenever `stream` is stdout or stderr and the program was given no handle
// for it (a console of its own or an open file is read by someone; a double-click leaves none).
// Elsewhere the stream is all there is.
#pragma once

#include <cstdio>

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void userMessage(std::FILE* stream, const char* format, ...);

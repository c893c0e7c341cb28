// Where a program's messages go when the system starts it without standard output and error: a
// Windows GUI program (the player) gets no console, so --help, --version and its one-line errors
// would print nowhere when it is run from a command prompt.
//
//   StandardStreams streams = standardStreamsConnect();   // first thing in main
//   ...the command line: --help and --version on streams.output, its errors on streams.error...
//   standardStreamsRelease();                              // before the player runs
//
// Streams the program was given (a file, a pipe, a terminal) are used as they are, so that
// `zunk --help > help.txt` writes the file. For those it lacks, the console of the program that
// started it is opened, when there is one; started from the desktop they stay stdout and stderr,
// which lead nowhere. Elsewhere they are always stdout and stderr, and a write to a pipe whose reader
// has gone fails instead of ending the program (SIGPIPE ignored).
#pragma once

#include <cstdio>

struct StandardStreams {
  std::FILE* output;
  std::FILE* error;
};

StandardStreams standardStreamsConnect();

// Closes what standardStreamsConnect opened and lets go of the console: closed, or sent Ctrl+C, a
// console ends the programs attached to it at once, and the player must end by its own shutdown
// (which removes temp.mod). What it prints afterwards goes to stdout and stderr, as from the desktop.
void standardStreamsRelease();

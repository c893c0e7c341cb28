// Standard streams on POSIX systems (see standard_streams.h): a program has those it was started
// with, connected or deliberately closed, and they stay as they are. A pipe whose reader has gone
// (`zunk 2>&1 | head -n 1`) makes a write fail, not the program end: SIGPIPE is ignored, so that a
// message nobody reads cannot kill the player before its shutdown removes the module copy.
#include <signal.h>

#include "platform/standard_streams.h"

StandardStreams standardStreamsConnect() {
  signal(SIGPIPE, SIG_IGN);
  return {stdout, stderr};
}

void standardStreamsRelease() {}

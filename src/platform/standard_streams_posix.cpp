// Standard streams on POSIX systems (see standard_streams.h): a program has those it was started
// with, connected or deliberately closed, and they stay as they are.
#include "platform/standard_streams.h"

StandardStreams standardStreamsConnect() { return {stdout, stderr}; }

void standardStreamsRelease() {}

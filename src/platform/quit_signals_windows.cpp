// Quit signals on Windows (see quit_signals.h): there are no SIGHUP or SIGQUIT. Logging off and
// closing the window reach SDL as its quit event, which closes the window already; a message box
// runs in the player's own process, ended with it.
#include "platform/quit_signals.h"

void quitSignalsCatch() {}

bool quitSignalCaught() { return false; }

bool quitSignalsWatchChildren() { return true; }

bool quitSignalsStopWatching() { return false; }

// Signals that ask the player to end as if its window were closed: SIGHUP (the terminal it ran in
// has gone) and SIGQUIT. SDL already turns SIGTERM and SIGINT into a quit event; these two would
// otherwise kill the process on the spot, without the shutdown that removes the module copy.
//
//   quitSignalsCatch();            // once, when the window system is set up
//   if (quitSignalCaught()) ...    // on every message peek: close the window
//
// The handler only notes the signal (nothing else is safe inside one); the window backend acts on it.
// A signal that was ignored when the player started (nohup) stays ignored.
#pragma once

void quitSignalsCatch();

// True once a quit signal has arrived since the last call.
bool quitSignalCaught();

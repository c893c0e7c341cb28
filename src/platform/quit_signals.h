// Signals that ask the player to end as if its window were closed: SIGTERM, SIGINT and the others a
// user can send whose default is to kill the process -- SIGHUP (the terminal it ran in has gone),
// SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR and the real-time signals --
// which would otherwise kill it on the spot, without the shutdown that removes the module copy.
// SIGPIPE is the standard streams' business (standard_streams.h).
//
//   quitSignalsCatch();            // once, before the window system is set up (which may not return)
//   if (quitSignalCaught()) ...    // on every message peek and wait: close the window
//
//   if (quitSignalsWatchChildren())  // around a call that waits for a child process it forks
//     SDL_ShowMessageBox(...);        //   itself (SDL's message box): a quit signal meanwhile,
//   if (quitSignalsStopWatching())    //   SIGTERM and SIGINT too, kills that child, so the call
//     ...end the player...            //   returns at once, and says so here
//
// The handler only notes the signal and kills a watched child (nothing else is safe inside one); the
// window backend acts on it. A signal that was ignored when the player started (nohup) stays ignored.
// Faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) keep their defaults: the state is not to be trusted.
//
// A quit signal is answered even when the program cannot answer it: one that has not ended the
// process within quitSignalsGraceMilliseconds (the program stuck in a call that does not return, on a
// display or compositor that stopped answering) ends it by force, with the module copy removed and
// status 0 (platform/last_resort.h).
#pragma once

constexpr int quitSignalsGraceMilliseconds = 2000;

// Catches the quit signals, SIGTERM and SIGINT included, and starts the guard that ends the process
// by force when the program does not. Once; later calls do nothing.
void quitSignalsCatch();

// True once a quit signal has arrived since the last call.
bool quitSignalCaught();

// From now on, a quit signal (SIGTERM and SIGINT included) kills every child process forked from now
// until quitSignalsStopWatching, at once. False when a quit signal has come already: the call is not
// worth starting.
bool quitSignalsWatchChildren();

// Ends the watch, giving SIGTERM and SIGINT back to their earlier handlers. True when a quit signal
// came during it (it also counts for quitSignalCaught).
bool quitSignalsStopWatching();

// The SID emulator's own thread: one long-lived worker that runs the emulator's jobs (start a tune,
// render a block, destroy a tune) one after the other, in the order they were posted. A tune whose
// 6502 code never returns keeps the emulator looping for ever; on this thread that stalls only the
// worker, never the main loop, which checks for finished jobs without waiting.
//
//   std::uint64_t job = sidWorkerPost(render, data, value);   // never waits
//   if (sidWorkerDone(job)) ...                               // never waits
//   if (!sidWorkerAwait(job, 1000)) ... the worker is stuck ...
//
// Call everything from the main thread. What a job writes is visible to the main thread once
// sidWorkerDone or sidWorkerAwait has reported it done. At most 8 jobs may be outstanding at a
// time; the SID player never has more than 6 (a render per ring block, a tune to destroy, a start).
#pragma once

#include <cstdint>

using SidWorkerJob = void (*)(void* data, std::int32_t value);

// Hands a job to the worker (started by the first call) and returns its number: 1, 2, 3, ...
std::uint64_t sidWorkerPost(SidWorkerJob job, void* data, std::int32_t value);
// True when the job of that number, and so every job before it, has finished. Never waits.
bool sidWorkerDone(std::uint64_t job);
// Waits until that job has finished or `milliseconds` have passed; true when it has finished.
bool sidWorkerAwait(std::uint64_t job, int milliseconds);
// The number of the last job posted (0 before the first).
std::uint64_t sidWorkerLastJob();

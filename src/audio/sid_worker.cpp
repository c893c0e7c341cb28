#include "audio/sid_worker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr std::uint64_t queueSize = 8;

struct QueuedJob {
  SidWorkerJob run = nullptr;
  void* data = nullptr;
  std::int32_t value = 0;
};

// Job n sits in slot n % queueSize. The main thread fills a slot before it publishes the job's
// number in postedJobs; the slot of job n is filled again only for job n + 8, which is posted
// after the main thread has seen job n finished.
QueuedJob queue[queueSize];
std::atomic<std::uint64_t> postedJobs{0};
std::atomic<std::uint64_t> finishedJobs{0};
bool workerStarted = false;

// Only waits that have a time limit use these; the worker takes the lock just to announce a
// finished job, never while it runs one, so a stuck worker never holds it. They are never
// destroyed: a worker that finishes its last job while the process exits still finds them.
struct FinishSignal {
  std::mutex lock;
  std::condition_variable changed;
};
FinishSignal& finishSignal = *new FinishSignal;

void workerLoop() {
  std::uint64_t done = 0;
  for (;;) {
    std::uint64_t posted = postedJobs.load(std::memory_order_acquire);
    while (posted == done) {
      postedJobs.wait(posted, std::memory_order_acquire);
      posted = postedJobs.load(std::memory_order_acquire);
    }
    const QueuedJob job = queue[(done + 1) % queueSize];
    job.run(job.data, job.value);
    ++done;
    {
      std::lock_guard<std::mutex> hold(finishSignal.lock);
      finishedJobs.store(done, std::memory_order_release);
    }
    finishSignal.changed.notify_all();
  }
}

}  // namespace

std::uint64_t sidWorkerPost(SidWorkerJob run, void* data, std::int32_t value) {
  if (!workerStarted) {
    // The worker lives as long as the process; a stuck one cannot be joined, so none is.
    std::thread(workerLoop).detach();
    workerStarted = true;
  }
  const std::uint64_t job = postedJobs.load(std::memory_order_relaxed) + 1;
  queue[job % queueSize] = QueuedJob{run, data, value};
  postedJobs.store(job, std::memory_order_release);
  postedJobs.notify_one();
  return job;
}

bool sidWorkerDone(std::uint64_t job) { return finishedJobs.load(std::memory_order_acquire) >= job; }

bool sidWorkerAwait(std::uint64_t job, int milliseconds) {
  std::unique_lock<std::mutex> hold(finishSignal.lock);
  return finishSignal.changed.wait_for(hold, std::chrono::milliseconds(milliseconds), [job] { return sidWorkerDone(job); });
}

std::uint64_t sidWorkerLastJob() { return postedJobs.load(std::memory_order_relaxed); }

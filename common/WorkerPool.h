#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace common {

/// Threads that run one task each, all at once, for work split into parts that need no lock:
/// Run returns when every part is done. The caller's thread runs part 0, so a pool of one thread
/// starts none. Between calls that follow one another closely the threads wait awake for a
/// moment (waking a sleeping thread takes longer than a small part).
class TWorkerPool {
 public:
  /// Up to `threads` threads in all, the caller's included; fewer when the system gives fewer.
  explicit TWorkerPool(std::size_t threads);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  std::size_t Size() const { return workers_.size() + 1; }
  /// Calls part(k) for every k below Size(), each on its own thread; the first exception a part
  /// throws is thrown here once all have returned.
  void Run(const std::function<void(std::size_t)>& part);

 private:
  void Work(std::size_t number);
  void RunPart(std::size_t number);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  const std::function<void(std::size_t)>* part_ = nullptr;
  std::atomic<std::size_t> round_{0};    // counts the calls of Run, so that a worker runs each part once
  std::atomic<std::size_t> running_{0};  // workers still in the current round
  std::atomic<bool> stopping_{false};
  std::exception_ptr failure_;
};

/// The threads a run may use for work split this way: the processors of the machine, at most
/// `most`, unless the environment variable `variable` sets a number (1: no more threads).
std::size_t WorkerThreads(const char* variable, std::size_t most);

}  // namespace common

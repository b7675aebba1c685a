#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace common {

/// Threads that share out work split into parts that need no lock: Run returns when every part
/// is done. The parts are dealt out in blocks, one to each thread, in the same way in every
/// call, so that part k of one call and part k of the next run on the same thread and find its
/// data in that thread's cache. A thread that has done its block takes parts of the others, so
/// a thread that the system does not run for a while (a machine busy with other work) holds up
/// at most the part it took: the others, or the caller alone, do the rest. Between calls that
/// follow one another closely the threads wait awake for a moment, as waking a sleeping thread
/// takes longer than a small part.
class TWorkerPool {
 public:
  /// Up to `threads` threads in all, the caller's included; fewer when the system gives fewer.
  explicit TWorkerPool(std::size_t threads);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  /// The threads, the caller's included; the thread numbers Run passes are below it.
  std::size_t Size() const { return workers_.size() + 1; }
  /// The most parts a round is split into.
  static constexpr std::size_t kMostParts = 64;
  /// How many parts a round of work is best split into: a few for each thread, so that a
  /// thread held back holds up little. Callers that split alike have part k of their rounds run
  /// on the same thread (a window's slice k, its lines' part k).
  std::size_t Parts() const { return std::min(kPartsPerThread * Size(), kMostParts); }
  /// Calls part(k, thread) once for every k below `parts`, `thread` being the number of the
  /// thread that runs it (0 for the caller's); the first exception a part throws is thrown here
  /// once all have returned.
  void Run(std::size_t parts, const std::function<void(std::size_t, std::size_t)>& part);

 private:
  static constexpr std::size_t kPartsPerThread = 4;

  void Work(std::size_t thread);
  // Runs the parts of round `round` that are left, on this thread: those of its own block first.
  void TakeParts(std::uint64_t round, std::size_t thread);
  // Runs the parts of a block of round `round` that are left.
  void TakePartsOf(std::size_t block, std::uint64_t round, std::size_t thread);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  // For each thread's block, the round in the high 32 bits and the next part of the block to
  // take in the low ones (counted from the block's first): a thread takes a part only of the
  // round it was called for. The round of the first block tells the threads of a new round.
  struct alignas(64) TBlock {
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::size_t> first{0};
    std::atomic<std::size_t> size{0};
  };
  std::unique_ptr<TBlock[]> blocks_;
  std::size_t block_count_ = 1;
  std::atomic<const std::function<void(std::size_t, std::size_t)>*> part_{nullptr};
  std::atomic<std::size_t> parts_{0};
  std::atomic<std::size_t> parts_done_{0};
  std::uint64_t round_ = 0;
  std::atomic<bool> stopping_{false};
  std::exception_ptr failure_;
};

/// The threads a run may use for work split this way: the processors of the machine, at most
/// `most`, unless the environment variable `variable` sets a number (1: no more threads).
std::size_t WorkerThreads(const char* variable, std::size_t most);

}  // namespace common

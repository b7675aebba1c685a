#include "common/WorkerPool.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace common {
namespace {

// How long a thread waits awake for the next round, or the caller for the end of a round.
constexpr auto kAwake = std::chrono::microseconds(500);
constexpr std::uint64_t kPartBits = 0xFFFFFFFFu;

void Pause() {
#if defined(__x86_64__) || defined(_M_X64)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Whether `done` became true within kAwake, checked without a lock.
template <typename Done>
bool AwaitAwake(Done&& done) {
  const auto until = std::chrono::steady_clock::now() + kAwake;
  while (true) {
    for (int spin = 0; spin < 64; ++spin) {
      if (done()) return true;
      Pause();
    }
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

}  // namespace

TWorkerPool::TWorkerPool(std::size_t threads)
    : blocks_(std::make_unique<TBlock[]>(std::max<std::size_t>(threads, 1))) {
  for (std::size_t thread = 1; thread < threads; ++thread) {
    // A system that gives no more threads leaves the work to those there are.
    try {
      workers_.emplace_back([this, thread] { Work(thread); });
    } catch (const std::system_error&) {
      break;
    }
  }
  block_count_ = workers_.size() + 1;
}

TWorkerPool::~TWorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_.store(true, std::memory_order_release);
  }
  start_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TWorkerPool::Run(std::size_t parts, const std::function<void(std::size_t, std::size_t)>& part) {
  if (parts == 0) return;
  std::uint64_t round = 0;
  {
    std::lock_guard lock(mutex_);
    failure_ = nullptr;
    part_.store(&part, std::memory_order_relaxed);
    parts_.store(parts, std::memory_order_relaxed);
    parts_done_.store(0, std::memory_order_relaxed);
    round = ++round_ & kPartBits;
    // The first block's round last: it is what the threads wait for.
    for (std::size_t block = block_count_; block-- > 0;) {
      const std::size_t first = parts * block / block_count_;
      blocks_[block].first.store(first, std::memory_order_relaxed);
      blocks_[block].size.store(parts * (block + 1) / block_count_ - first, std::memory_order_relaxed);
      blocks_[block].next.store(round << 32, std::memory_order_release);
    }
  }
  if (!workers_.empty()) start_.notify_all();
  TakeParts(round, 0);
  const auto all_done = [&] { return parts_done_.load(std::memory_order_acquire) == parts; };
  if (!AwaitAwake(all_done)) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, all_done);
  }
  std::lock_guard lock(mutex_);
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void TWorkerPool::TakeParts(std::uint64_t round, std::size_t thread) {
  // Its own block, then those of the others, until a whole turn finds nothing left.
  for (std::size_t turn = 0; turn < block_count_; ++turn) TakePartsOf((thread + turn) % block_count_, round, thread);
}

void TWorkerPool::TakePartsOf(std::size_t block, std::uint64_t round, std::size_t thread) {
  TBlock& taken = blocks_[block];
  std::uint64_t next = taken.next.load(std::memory_order_acquire);
  while (next >> 32 == round) {
    const std::size_t index = static_cast<std::size_t>(next & kPartBits);
    if (index >= taken.size.load(std::memory_order_relaxed)) break;
    // Taken by another thread meanwhile: `next` holds what is next now.
    if (!taken.next.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
      continue;
    }
    try {
      (*part_.load(std::memory_order_relaxed))(taken.first.load(std::memory_order_relaxed) + index, thread);
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    if (parts_done_.fetch_add(1, std::memory_order_acq_rel) + 1 == parts_.load(std::memory_order_relaxed)) {
      // Under the lock, so that the caller cannot miss it between its check and its wait.
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
    next = taken.next.load(std::memory_order_acquire);
  }
}

void TWorkerPool::Work(std::size_t thread) {
  std::uint64_t done_round = 0;
  const auto called = [&] {
    return stopping_.load(std::memory_order_acquire) ||
           blocks_[0].next.load(std::memory_order_acquire) >> 32 != done_round;
  };
  while (true) {
    if (!AwaitAwake(called)) {
      std::unique_lock lock(mutex_);
      start_.wait(lock, called);
    }
    if (stopping_.load(std::memory_order_acquire)) return;
    done_round = blocks_[0].next.load(std::memory_order_acquire) >> 32;
    TakeParts(done_round, thread);
  }
}

std::size_t WorkerThreads(const char* variable, std::size_t most) {
  if (const char* text = std::getenv(variable); text != nullptr && *text != '\0') {
    std::size_t wanted = 0;
    const char* const end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, wanted);
    if (error == std::errc() && stop == end && wanted >= 1) return std::min<std::size_t>(wanted, 256);
  }
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  return std::min(processors, most);
}

}  // namespace common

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
constexpr auto kAwake = std::chrono::milliseconds(1);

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

TWorkerPool::TWorkerPool(std::size_t threads) {
  for (std::size_t number = 1; number < threads; ++number) {
    // A system that gives no more threads leaves the work to those there are.
    try {
      workers_.emplace_back([this, number] { Work(number); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

TWorkerPool::~TWorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_.store(true, std::memory_order_release);
  }
  start_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TWorkerPool::Run(const std::function<void(std::size_t)>& part) {
  {
    std::lock_guard lock(mutex_);
    part_ = &part;
    failure_ = nullptr;
    running_.store(workers_.size(), std::memory_order_relaxed);
    round_.fetch_add(1, std::memory_order_release);
  }
  start_.notify_all();
  RunPart(0);
  if (!AwaitAwake([this] { return running_.load(std::memory_order_acquire) == 0; })) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return running_.load(std::memory_order_acquire) == 0; });
  }
  std::lock_guard lock(mutex_);
  part_ = nullptr;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void TWorkerPool::RunPart(std::size_t number) {
  try {
    (*part_)(number);
  } catch (...) {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
  }
}

void TWorkerPool::Work(std::size_t number) {
  std::size_t done_round = 0;
  const auto called = [&] {
    return stopping_.load(std::memory_order_acquire) || round_.load(std::memory_order_acquire) != done_round;
  };
  while (true) {
    if (!AwaitAwake(called)) {
      std::unique_lock lock(mutex_);
      start_.wait(lock, called);
    }
    if (stopping_.load(std::memory_order_acquire)) return;
    done_round = round_.load(std::memory_order_acquire);
    RunPart(number);
    if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Under the lock, so that the caller cannot miss it between its check and its wait.
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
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

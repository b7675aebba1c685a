#include "common/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>


namespace common {
namespace {

// Every part runs once, on a thread numbered below the pool's size, round after round, also
// with fewer or more parts than threads.
TEST(WorkerPool, RunsEveryPartOnceInEveryRound) {
  for (const std::size_t threads : {1u, 2u, 5u}) {
    TWorkerPool pool(threads);
    ASSERT_GE(pool.Size(), 1u);
    ASSERT_LE(pool.Size(), threads);
    for (const std::size_t parts : {1u, 3u, 5u, 64u}) {
      for (int round = 0; round < 200; ++round) {
        std::vector<std::atomic<int>> runs(parts);
        std::atomic<bool> thread_in_range{true};
        pool.Run(parts, [&](std::size_t part, std::size_t thread) {
          runs[part].fetch_add(1);
          if (thread >= pool.Size()) thread_in_range = false;
        });
        for (std::size_t part = 0; part < parts; ++part) ASSERT_EQ(1, runs[part].load()) << threads << " " << parts;
        ASSERT_TRUE(thread_in_range);
      }
    }
  }
}

// A part that throws does not keep the others from running; the first exception comes out.
TEST(WorkerPool, APartsExceptionIsThrownOnceAllHaveRun) {
  TWorkerPool pool(4);
  std::atomic<int> runs{0};
  EXPECT_THROW(pool.Run(16,
                        [&](std::size_t part, std::size_t) {
                          runs.fetch_add(1);
                          if (part == 3) throw std::runtime_error("part 3");
                        }),
               std::runtime_error);
  EXPECT_EQ(16, runs.load());
  // The pool goes on working.
  pool.Run(4, [&](std::size_t, std::size_t) { runs.fetch_add(1); });
  EXPECT_EQ(20, runs.load());
}

// A thread that is held back does not hold up the parts: the others take them.
TEST(WorkerPool, AHeldBackThreadHoldsUpOnlyItsPart) {
  TWorkerPool pool(3);
  std::atomic<int> runs{0};
  pool.Run(30, [&](std::size_t part, std::size_t) {
    if (part == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    runs.fetch_add(1);
  });
  EXPECT_EQ(30, runs.load());
}

TEST(WorkerPool, ThreadsFromTheEnvironmentOrTheMachine) {
  EXPECT_GE(WorkerThreads("AQUAVEX_TEST_NO_SUCH_VARIABLE", 8), 1u);
  EXPECT_LE(WorkerThreads("AQUAVEX_TEST_NO_SUCH_VARIABLE", 8), 8u);
}

}  // namespace
}  // namespace common

#include "core/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace kovran {
namespace {

// Every task runs once, and a task's result is there when Wait for it returns, with
// threads and without (then Wait runs them itself).
TEST(OrderedJobs, WaitSeesEachTaskDoneOnce) {
  for (unsigned threads : {0u, 1u, 4u}) {
    std::vector<int> results(200, 0);
    std::atomic<int> runs{0};
    OrderedJobs jobs(results.size(), threads, [&](std::size_t i) {
      results[i] = static_cast<int>(i) * 3;
      ++runs;
    });
    for (std::size_t i = 0; i < results.size(); ++i) {
      jobs.Wait(i);
      EXPECT_EQ(results[i], static_cast<int>(i) * 3) << threads << " threads, task " << i;
    }
    jobs.WaitAll();
    EXPECT_EQ(runs, 200) << threads << " threads";
  }
}

// After Cancel no task starts; Wait still returns for every one.
TEST(OrderedJobs, CancelSkipsTheTasksNotStarted) {
  std::atomic<int> runs{0};
  OrderedJobs jobs(1000, 0, [&](std::size_t) { ++runs; });
  jobs.Wait(9);
  jobs.Cancel();
  jobs.WaitAll();
  EXPECT_EQ(runs, 10);
}

}  // namespace
}  // namespace kovran

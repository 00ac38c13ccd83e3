// OrderedJobs: numbered tasks run on a few threads, taken in number order, so that their
// results can be used in that order while later ones still run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kovran {

/// Task(i) runs once for every i in [0, Count), on up to Threads threads. A task that
/// has not started when Cancel is called is skipped. When no thread can be started the
/// tasks run on the waiting thread instead, in Wait: slower, never wrong. The
/// destructor cancels and joins.
class OrderedJobs {
 public:
  OrderedJobs(std::size_t count, unsigned threads, std::function<void(std::size_t)> task);
  ~OrderedJobs();
  OrderedJobs(const OrderedJobs&) = delete;
  OrderedJobs& operator=(const OrderedJobs&) = delete;

  /// Returns once task I has run or been skipped.
  void Wait(std::size_t i);
  void WaitAll();
  void Cancel() { cancelled_ = true; }

 private:
  /// Runs the next task that nobody has taken; false when none is left.
  bool RunNext();

  std::function<void(std::size_t)> task_;
  std::vector<char> finished_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;
};

}  // namespace kovran

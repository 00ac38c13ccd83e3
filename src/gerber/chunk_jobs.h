// ChunkJobs: the chunks of an extent pass read side by side, each into a result of its
// own that the pass takes in file order.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/ordered_jobs.h"

namespace kovran {

/// Read(K, Result, Cancelled) runs for every chunk K in [0, Count) on up to Threads
/// threads, into an empty Result; a chunk that runs out of memory leaves it empty (not
/// usable: the pass reads the chunk itself). The destructor cancels the chunks not yet
/// read and waits for the rest.
template <class Result>
class ChunkJobs {
 public:
  using Reader = std::function<void(std::size_t k, Result& result, const std::atomic<bool>& cancelled)>;

  ChunkJobs(std::size_t count, unsigned threads, Reader read) : read_(std::move(read)), results_(count) {
    jobs_ = std::make_unique<OrderedJobs>(count, threads, [this](std::size_t k) {
      try {
        read_(k, results_[k], cancelled_);
      } catch (const std::bad_alloc&) {
        results_[k] = Result{};
      }
    });
  }
  ~ChunkJobs() {
    cancelled_ = true;
    jobs_.reset();
  }
  ChunkJobs(const ChunkJobs&) = delete;
  ChunkJobs& operator=(const ChunkJobs&) = delete;

  std::size_t Count() const { return results_.size(); }
  /// Chunk K's result, once read.
  const Result& Wait(std::size_t k) {
    jobs_->Wait(k);
    return results_[k];
  }

 private:
  Reader read_;
  std::vector<Result> results_;
  std::atomic<bool> cancelled_{false};
  std::unique_ptr<OrderedJobs> jobs_;
};

}  // namespace kovran

// ChunkWindow: the chunks of a drawing pass drawn ahead of it on a few threads, only a
// few at a time, each into a writer's ChunkDrawing that a released chunk hands on.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "core/ordered_jobs.h"
#include "gerber/drawing_chunks.h"

namespace kovran {

/// Draw(K, Result, Cancelled) runs for every chunk K on up to Threads threads, with
/// Result emptied and its Drawing (a std::unique_ptr<ChunkDrawing>) set: a drawing a
/// released chunk left, emptied, or a new one. At most Threads + 2 chunks (never more
/// than kMostChunksAhead) are drawn ahead of the pass, whose memory so stays flat; a
/// chunk whose drawing ran out of memory gives an empty Result (not usable).
template <class Result>
class ChunkWindow {
 public:
  using Drawer = std::function<void(std::size_t k, Result& result, const std::atomic<bool>& cancelled)>;

  ChunkWindow(std::size_t count, unsigned threads, std::function<std::unique_ptr<ChunkDrawing>()> newDrawing,
              Drawer draw)
      : newDrawing_(std::move(newDrawing)),
        draw_(std::move(draw)),
        window_(std::min<std::size_t>(std::size_t{threads} + 2, kMostChunksAhead)),
        results_(window_),
        room_(window_) {
    const auto drawers = static_cast<unsigned>(std::min<std::size_t>(threads, window_));
    jobs_ = std::make_unique<OrderedJobs>(count, drawers, [this](std::size_t k) {
      if (!WaitForRoom(k)) return;
      Result& result = results_[k % window_];
      try {
        result = Result{};
        result.Drawing = Spare();
        draw_(k, result, cancelled_);
      } catch (const std::bad_alloc&) {
        result = Result{};  // not usable: the pass reads the chunk itself
      }
    });
  }

  ~ChunkWindow() {  // cancels the chunks not yet drawn and waits for the rest
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      cancelled_ = true;
    }
    for (std::condition_variable& room : room_) room.notify_all();
    jobs_.reset();
  }
  ChunkWindow(const ChunkWindow&) = delete;
  ChunkWindow& operator=(const ChunkWindow&) = delete;

  /// Chunk K's result, once drawn.
  Result& Wait(std::size_t k) {
    jobs_->Wait(k);
    return results_[k % window_];
  }

  /// The pass is done with chunk K (its drawing is kept for a later chunk): a later
  /// chunk may start.
  void Release(std::size_t k) {
    std::unique_ptr<ChunkDrawing> drawing = std::move(results_[k % window_].Drawing);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      releasedCount_ = k + 1;
      if (drawing != nullptr) spare_.push_back(std::move(drawing));
    }
    room_[(k + window_) % window_].notify_all();
  }

 private:
  /// A drawing released by an earlier chunk, or a new one: the memory of the chunks'
  /// text is taken once, not again for every chunk.
  std::unique_ptr<ChunkDrawing> Spare() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!spare_.empty()) {
        std::unique_ptr<ChunkDrawing> drawing = std::move(spare_.back());
        spare_.pop_back();
        drawing->Clear();
        return drawing;
      }
    }
    return newDrawing_();
  }

  /// Waits until chunk K is within the window; false when cancelled.
  bool WaitForRoom(std::size_t k) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_[k % window_].wait(lock, [&] { return cancelled_ || k < releasedCount_ + window_; });
    return !cancelled_;
  }

  std::function<std::unique_ptr<ChunkDrawing>()> newDrawing_;
  Drawer draw_;
  std::size_t window_;
  // A ring of one place per chunk in the window: chunk K's result at K % window_, which
  // chunk K + window_ takes only once the pass has released chunk K.
  std::vector<Result> results_;
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  // One per place in the window: a release wakes only the chunk it lets start, not
  // every thread waiting for room.
  std::vector<std::condition_variable> room_;
  std::size_t releasedCount_ = 0;  // chunks 0 .. releasedCount_ - 1 are done with
  std::vector<std::unique_ptr<ChunkDrawing>> spare_;
  std::unique_ptr<OrderedJobs> jobs_;
};

}  // namespace kovran

// BlockRing: blocks filled on one thread and written, in the order they were filled, on
// a second one; the output threads of the PostScript and the extended Gerber writers.
#pragma once

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace kovran {

/// The drawing pass fills Filling() and hands it on with Submit, which returns once the
/// next block is free; the ring's thread calls Write on every block in order, and Write
/// leaves the block empty for its next filling. When no thread can be started, Submit
/// writes on the calling thread. The owner declares the ring after everything Write
/// touches, so that the thread starts after those and is joined before them.
template <typename Block, std::size_t kBlocks>
class BlockRing {
 public:
  explicit BlockRing(std::function<void(Block&)> write) : write_(std::move(write)) {
    try {
      thread_ = std::thread([this] { WriteLoop(); });
    } catch (const std::system_error&) {
      // Submit writes on the filling thread.
    }
  }

  ~BlockRing() {
    WaitForAll();
    if (!thread_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  BlockRing(const BlockRing&) = delete;
  BlockRing& operator=(const BlockRing&) = delete;

  Block& Filling() { return slots_[filling_].Kept; }

  /// Hands the block being filled to the thread and waits until the next one is free.
  void Submit() {
    Slot& slot = slots_[filling_];
    filling_ = (filling_ + 1) % kBlocks;
    if (!thread_.joinable()) {
      write_(slot.Kept);
      return;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      slot.Queued = true;
    }
    changed_.notify_all();
    Slot& next = slots_[filling_];
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !next.Queued; });
  }

  /// Returns when every block submitted is written.
  void WaitForAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] {
      return std::none_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.Queued; });
    });
  }

 private:
  // Each block on cache lines of its own: the other thread's writes to a neighbour would
  // otherwise cost the filling thread a cache miss.
  struct alignas(64) Slot {
    Block Kept;
    bool Queued = false;  // handed to the thread, not yet written
  };

  void WriteLoop() {
    for (std::size_t next = 0;; next = (next + 1) % kBlocks) {
      Slot& slot = slots_[next];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return slot.Queued || stopping_; });
        if (!slot.Queued) return;
      }
      write_(slot.Kept);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        slot.Queued = false;
      }
      changed_.notify_all();
    }
  }

  std::function<void(Block&)> write_;
  std::array<Slot, kBlocks> slots_;
  alignas(64) std::size_t filling_ = 0;  // the block the drawing pass fills
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kovran

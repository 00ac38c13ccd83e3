#include "core/ordered_jobs.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace kovran {

OrderedJobs::OrderedJobs(std::size_t count, unsigned threads, std::function<void(std::size_t)> task)
    : task_(std::move(task)), finished_(count, 0) {
  const std::size_t wanted = std::min<std::size_t>(threads, count);
  try {
    for (std::size_t t = 0; t < wanted; ++t) {
      threads_.emplace_back([this] {
        while (RunNext()) {
        }
      });
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the ones started (or Wait) do the rest.
  } catch (const std::bad_alloc&) {
    // The same when no memory is left for a thread: escaping, the exception would
    // destroy the started threads unjoined.
  }
}

OrderedJobs::~OrderedJobs() {
  Cancel();
  for (std::thread& thread : threads_) thread.join();
}

bool OrderedJobs::RunNext() {
  const std::size_t i = next_.fetch_add(1);
  if (i >= finished_.size()) return false;
  if (!cancelled_) task_(i);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_[i] = 1;
  }
  changed_.notify_all();
  return true;
}

void OrderedJobs::Wait(std::size_t i) {
  if (threads_.empty()) {
    while (!finished_[i] && RunNext()) {
    }
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return finished_[i] != 0; });
}

void OrderedJobs::WaitAll() {
  for (std::size_t i = 0; i < finished_.size(); ++i) Wait(i);
}

}  // namespace kovran

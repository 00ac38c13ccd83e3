// The spill buffer: memory up to its bound, then an unnamed temporary file.
#include "writers/spill_buffer.h"

#include <algorithm>

namespace kovran {

// The limit is at least one byte; with zero, Append would find no room in any round and loop
// forever.
SpillBuffer::SpillBuffer(std::size_t memoryLimit) : memoryLimit_(std::max<std::size_t>(memoryLimit, 1)) {}

SpillBuffer::~SpillBuffer() { Clear(); }

bool SpillBuffer::Append(std::string_view bytes) {
  // Bytes that exactly fill the memory stay there. With a limit of 4 and 3 bytes held, appending 6
  // writes two full pieces of 4 to the file and leaves 1 in memory.
  while (memory_.size() + bytes.size() > memoryLimit_) {
    const std::size_t room = memoryLimit_ - memory_.size();
    memory_.append(bytes.substr(0, room));
    bytes.remove_prefix(room);
    if (!Spill()) {
      Clear();
      return false;
    }
  }
  if (memory_.capacity() < memoryLimit_) memory_.reserve(memoryLimit_);
  memory_.append(bytes);
  return true;
}

bool SpillBuffer::Spill() {
  if (file_ == nullptr) file_ = std::tmpfile();
  if (file_ == nullptr) return false;
  if (std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size()) return false;
  spilled_ += memory_.size();
  memory_.clear();
  return true;
}

bool SpillBuffer::Emit(const std::function<void(std::string_view)>& sink) {
  if (file_ != nullptr) {
    // A stream that was written to must be flushed or repositioned before it is read.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
    std::string piece(memoryLimit_, '\0');
    for (std::size_t left = spilled_; left > 0;) {
      const std::size_t size = std::min(left, piece.size());
      if (std::fread(piece.data(), 1, size, file_) != size) return false;
      sink(std::string_view(piece.data(), size));
      left -= size;
    }
  }
  // The file holds the older bytes, so the memory is handed out last.
  if (!memory_.empty()) sink(memory_);
  return true;
}

void SpillBuffer::Clear() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  spilled_ = 0;
  memory_.clear();
}

}  // namespace kovran

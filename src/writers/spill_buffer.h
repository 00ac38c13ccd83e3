// SpillBuffer: bytes held in a bounded buffer that overflows to an unnamed temporary file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace kovran {

/// For output that must wait for what follows it (a DXF track waits for its end, and a
/// pad flashed meanwhile goes before it): up to MemoryLimit bytes stay in memory, the
/// rest goes to an unnamed temporary file, so the memory held is bounded whatever the
/// amount. A failure of the temporary file makes Append false and drops everything.
class SpillBuffer {
 public:
  static constexpr std::size_t kDefaultMemoryLimit = 256 * 1024;

  explicit SpillBuffer(std::size_t memoryLimit = kDefaultMemoryLimit);
  ~SpillBuffer();

  SpillBuffer(const SpillBuffer&) = delete;
  SpillBuffer& operator=(const SpillBuffer&) = delete;

  /// False when the bytes could not be kept (the temporary file could not be made or
  /// written); the buffer is then empty.
  bool Append(std::string_view bytes);
  /// Hands out every byte appended, in order, in pieces of at most MemoryLimit; false
  /// when the temporary file could not be read back (then not every byte was handed).
  bool Emit(const std::function<void(std::string_view)>& sink);
  /// Empty again; the temporary file is gone, the memory stays for the next use.
  void Clear();
  bool Empty() const { return memory_.empty() && spilled_ == 0; }
  /// The bytes held in memory (at most MemoryLimit, whatever was appended).
  std::size_t MemoryBytes() const { return memory_.capacity(); }
  /// The bytes that went to the temporary file so far.
  std::size_t SpilledBytes() const { return spilled_; }

 private:
  /// Moves the memory's bytes to the temporary file; false on a failure.
  bool Spill();

  std::size_t memoryLimit_;
  std::string memory_;
  std::FILE* file_ = nullptr;
  std::size_t spilled_ = 0;
};

}  // namespace kovran

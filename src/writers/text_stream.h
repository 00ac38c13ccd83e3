// TextStream: bytes into an output, written in their order on a thread of their own.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "writers/block_ring.h"

namespace kovran {

class TTextFile;

/// The drawing pass goes on while its bytes are written (on the calling thread when no
/// thread can be started). The output belongs to the stream until Finish: a failed
/// write shows in Failed at once and is shown to the user by the output's
/// ReportFailure afterwards. Memory is a few blocks, whatever the number of bytes.
class TextStream {
 public:
  explicit TextStream(TTextFile& output);
  ~TextStream() { Finish(); }
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  /// Bytes after those given so far; copied, the caller may reuse its memory at once.
  void Put(std::string_view bytes);
  /// Returns when everything given is in the output.
  void Finish();
  /// A write to the output has failed.
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  static constexpr std::size_t kBlocks = 4;
  static constexpr std::size_t kBlockBytes = 256 * 1024;
  struct Block {
    std::string Text;
  };

  /// The block's text to the output; the block is left empty, its memory kept.
  void Write(Block& block);

  TTextFile& output_;
  std::size_t blockEnd_;  // the size at which the block being filled is written
  std::atomic<bool> failed_{false};
  BlockRing<Block, kBlocks> ring_{[this](Block& block) { Write(block); }};
};

}  // namespace kovran

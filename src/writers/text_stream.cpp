#include "writers/text_stream.h"

#include <algorithm>

#include "files/text_file.h"

namespace kovran {

TextStream::TextStream(TTextFile& output)
    : output_(output), blockEnd_(kBlockBytes - output.OutputBytes() % kBlockBytes) {}

// A block is written once it reaches a multiple of kBlockBytes in the file: the
// system takes whole, aligned pieces fastest, and a block's memory stays that size.
void TextStream::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    std::string& text = ring_.Filling().Text;
    if (text.capacity() < kBlockBytes) text.reserve(kBlockBytes);
    const std::size_t take = std::min(bytes.size(), blockEnd_ - text.size());
    text.append(bytes.data(), take);
    bytes.remove_prefix(take);
    if (text.size() == blockEnd_) {
      ring_.Submit();
      blockEnd_ = kBlockBytes;
    }
  }
}

void TextStream::Finish() {
  if (!ring_.Filling().Text.empty()) ring_.Submit();
  ring_.WaitForAll();
}

void TextStream::Write(Block& block) {
  output_.WriteBytesQuietly(block.Text);
  if (output_.Failed()) failed_ = true;
  block.Text.clear();
}

}  // namespace kovran

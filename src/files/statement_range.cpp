/*
 * Feeds SplitStatement from one byte range of a file, a buffer at a time. ReadLine hands this
 * object over as the byte source, and Buffered calls Refill once the buffer is used up. The
 * descriptor is only borrowed and must stay open while the range is read.
 */
#include "files/statement_range.h"

#include <algorithm>
#include <cstring>

#include "files/file_access.h"
#include "files/statement_splitter.h"
#include "files/text_file.h"

namespace kovran {

// An end before begin gives an empty range.
TStatementRange::TStatementRange(int fd, std::uint64_t begin, std::uint64_t end)
    : fd_(fd), end_(std::max(begin, end)), buffer_(std::size_t{kBulkBufKB} * 1024), bufStart_(begin) {}

std::string TStatementRange::ReadLine() {
  if (failed_ || atEnd_) return {};
  return SplitStatement(*this);
}

bool TStatementRange::Refill() {
  // Advanced before bufLen_ is cleared, so Position stays the same across a refill.
  bufStart_ += bufLen_;
  bufPos_ = bufLen_ = 0;
  if (failed_ || bufStart_ >= end_) return false;
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), end_ - bufStart_));
  const ssize_t got = ReadAt(fd_, buffer_.data(), want, bufStart_);
  // Bytes are still due before end_, so even a read of 0 is a failure. A Ctrl-Z rejects the whole
  // block, including the bytes before it.
  if (got <= 0 || std::memchr(buffer_.data(), kCtrlZ, static_cast<std::size_t>(got)) != nullptr) {
    failed_ = true;
    return false;
  }
  bufLen_ = static_cast<std::size_t>(got);
  return true;
}

}  // namespace kovran

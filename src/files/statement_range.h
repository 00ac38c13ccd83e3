// TStatementRange: a byte range of an open Gerber file read as statements, for the
// threads that read parts of one file at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

/// Reads the bytes [Begin, End) of the file open as Fd by the statement rules of
/// SplitStatement, End taking the place of the end of the data. Positioned reads leave
/// the descriptor's offset alone, so several ranges (and the file object that owns the
/// descriptor) read one file side by side. Silent, unlike a file object: a read error,
/// a file that ends before End or a Ctrl-Z inside the range (the file changed since the
/// range was planned) sets Failed and nothing else; the owner of the range decides.
class TStatementRange {
 public:
  TStatementRange(int fd, std::uint64_t begin, std::uint64_t end);

  /// As TStatementFile::ReadLine.
  std::string ReadLine();
  /// As TStatementFile::Unread and Skip.
  std::string_view Unread() { return failed_ || atEnd_ ? std::string_view() : Buffered(); }
  void Skip(std::size_t n) { Consume(n); }

  /// The offset in the file of the next byte handed out.
  std::uint64_t Position() const { return bufStart_ + bufPos_; }
  bool Failed() const { return failed_; }
  bool AtEnd() const { return atEnd_; }

  // The byte source of SplitStatement.
  std::string_view Buffered() {
    if (bufPos_ == bufLen_ && !Refill()) return {};
    return {buffer_.data() + bufPos_, bufLen_ - bufPos_};
  }
  void Consume(std::size_t n) { bufPos_ += n; }
  void SetAtEnd(bool atEnd) { atEnd_ = atEnd; }

 private:
  bool Refill();

  int fd_;
  std::uint64_t end_;
  std::vector<char> buffer_;
  std::uint64_t bufStart_;  // file offset of buffer_[0]
  std::size_t bufPos_ = 0;
  std::size_t bufLen_ = 0;
  bool failed_ = false;
  bool atEnd_ = false;
};

}  // namespace kovran

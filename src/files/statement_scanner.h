// The statement reader's splitting rules over a source of buffered bytes, shared by
// the Gerber file (TStatementFile) and the range reader of its parallel pass
// (TStatementRange).
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/short_string.h"
#include "files/statement_file.h"

namespace kovran::statement_scan {

/// The splitting rules applied to the input buffer a run of bytes at a time, carried
/// across refills. Working on whole runs (a memchr through a "%" block, one append per
/// run of significant characters) instead of a call and a push_back per byte is what
/// keeps the reading near the speed of the disk: statements are read twice per
/// conversion and are most of its input.
class StatementScanner {
 public:
  explicit StatementScanner(std::string& statement) : statement_(statement) {}

  /// Applies the rules to `bytes` up to and including the terminator that ends the
  /// statement, if there is one; returns the number of bytes used.
  std::size_t Scan(std::string_view bytes) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* p = begin;
    while (p < end) {
      if (skipping_) {
        p = SkipBlock(p, end);
        continue;
      }
      switch (StatementByteOf(*p)) {
        case StatementByte::Significant:
          p = TakeRun(p, end);
          break;
        case StatementByte::Terminator:
          ++p;
          if (started_) {
            done_ = true;
            return static_cast<std::size_t>(p - begin);
          }
          break;
        case StatementByte::Percent:
          ++p;
          skipping_ = true;
          statement_.clear();
          break;
        case StatementByte::Dropped:
          ++p;
          break;
      }
    }
    return bytes.size();
  }

  /// The statement ended at its terminator.
  bool Done() const { return done_; }

 private:
  // Inside a "%" ... "%" parameter block: everything up to the closing "%" goes.
  const char* SkipBlock(const char* p, const char* end) {
    const void* close = std::memchr(p, '%', static_cast<std::size_t>(end - p));
    if (close == nullptr) return end;
    skipping_ = false;
    return static_cast<const char*>(close) + 1;
  }

  // A run of significant characters goes in with one append, cut at kMaxText.
  const char* TakeRun(const char* p, const char* end) {
    const char* runEnd = p;
    while (runEnd < end && StatementByteOf(*runEnd) == StatementByte::Significant) ++runEnd;
    const std::size_t room = kMaxText - statement_.size();
    statement_.append(p, std::min(room, static_cast<std::size_t>(runEnd - p)));
    started_ = true;
    return runEnd;
  }

  std::string& statement_;
  bool skipping_ = false;  // inside a "%" ... "%" parameter block
  bool started_ = false;   // a significant character was seen (a "%" does not reset it)
  bool done_ = false;
};

/// The common statement, whole in the buffer: terminators and dropped bytes left over
/// from the previous statement, one run of significant characters, its terminator. For
/// such bytes the scanner does exactly this (a terminator before the first significant
/// character and a dropped byte change nothing), so the statement is taken in one tight
/// loop; returns the bytes used, or 0 when the bytes are anything else (a "%", a second
/// run, no terminator in the buffer), which are then left to the scanner untouched.
inline std::size_t TakeSimpleStatement(std::string_view bytes, std::string& statement) {
  const char* const end = bytes.data() + bytes.size();
  const char* p = SkipStatementGap(bytes.data(), end);
  const char* const run = p;
  while (p < end && StatementByteOf(*p) == StatementByte::Significant) ++p;
  if (p == run || p == end || StatementByteOf(*p) != StatementByte::Terminator) return 0;
  statement.assign(run, std::min(kMaxText, static_cast<std::size_t>(p - run)));
  return static_cast<std::size_t>(p + 1 - bytes.data());
}

/// One statement by the rules of TStatementFile::ReadLine from a source that hands out
/// its unread bytes: Buffered() (refilled when empty; empty at the end of the data or
/// after a read error), Consume(n), Failed() and SetAtEnd(bool).
template <typename Source>
std::string ReadStatement(Source& source) {
  std::string statement;
  if (const std::size_t used = TakeSimpleStatement(source.Buffered(), statement); used != 0) {
    source.Consume(used);
    return statement;
  }
  StatementScanner scanner(statement);
  for (std::string_view bytes = source.Buffered(); !bytes.empty(); bytes = source.Buffered()) {
    source.Consume(scanner.Scan(bytes));
    if (scanner.Done()) return statement;
  }
  if (source.Failed()) {
    statement.clear();
    return statement;
  }
  source.SetAtEnd(true);
  return statement;
}

}  // namespace kovran::statement_scan

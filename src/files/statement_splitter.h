// The splitting of Gerber bytes into statements: how each byte counts, and the one
// splitter over any source of buffered bytes, the Gerber file (TStatementFile), a range
// of it read on a thread (TStatementRange) or bytes in memory (StatementBuffer).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/short_string.h"
#include "files/file_access.h"

namespace kovran {

/// How the statement reader takes a byte of a Gerber file (see SplitStatement).
enum class StatementByte : std::uint8_t { Dropped, Significant, Terminator, Percent };

namespace statement_bytes {
constexpr std::array<StatementByte, 256> MakeTable() {
  std::array<StatementByte, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = StatementByte::Significant;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = StatementByte::Significant;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = StatementByte::Significant;
  table['+'] = table['-'] = StatementByte::Significant;
  for (char c : {'\r', '\n', '*', '$', '#', '^'})
    table[static_cast<unsigned char>(c)] = StatementByte::Terminator;
  table['%'] = StatementByte::Percent;
  return table;
}
inline constexpr std::array<StatementByte, 256> kTable = MakeTable();
}  // namespace statement_bytes

inline StatementByte StatementByteOf(char c) {
  return statement_bytes::kTable[static_cast<unsigned char>(c)];
}

/// Past the terminators and dropped bytes before a statement's first significant byte
/// (or "%"): the reader passes them over without effect.
inline const char* SkipStatementGap(const char* p, const char* end) {
  while (p < end &&
         (StatementByteOf(*p) == StatementByte::Terminator || StatementByteOf(*p) == StatementByte::Dropped))
    ++p;
  return p;
}

/// The splitting rules applied to the input buffer a run of bytes at a time, carried
/// across refills. Working on whole runs (a memchr through a "%" block, one append per
/// run of significant characters) instead of a call and a push_back per byte is what
/// keeps the reading near the speed of the disk: statements are read twice per
/// conversion and are most of its input.
class StatementScanner {
 public:
  /// InBlock: the bytes start inside a "%" ... "%" parameter block.
  explicit StatementScanner(std::string& statement, bool inBlock = false)
      : statement_(statement), skipping_(inBlock) {}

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
  bool skipping_;         // inside a "%" ... "%" parameter block
  bool started_ = false;  // a significant character was seen (a "%" does not reset it)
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

/// The significant characters of the next statement from a source that hands out its
/// unread bytes: Buffered() (refilled when empty; empty at the end of the data or after
/// a read error), Consume(n), Failed() and SetAtEnd(bool). Statements end at "*", CR,
/// LF, "$", "#" or "^", and everything between two "%" is skipped (a "%" also drops what
/// the statement had collected so far); other bytes are dropped, so X1.5 reads as X15.
/// A statement that ended at its terminator leaves AtEnd alone: the call after the last
/// statement returns what is left (empty, or an unterminated statement) with AtEnd set.
/// A statement longer than 255 significant characters keeps its first 255. A read error
/// returns "" with AtEnd unchanged.
template <typename Source>
std::string SplitStatement(Source& source) {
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

/// Passes over the next statement as SplitStatement would, the source's bytes starting
/// inside a "%" block when InBlock, and returns true once its terminator is consumed:
/// the source then stands between two statements, whatever came before its start.
/// False at the end of the data or after a read error.
template <typename Source>
bool PassStatement(Source& source, bool inBlock) {
  std::string statement;
  StatementScanner scanner(statement, inBlock);
  for (std::string_view bytes = source.Buffered(); !bytes.empty(); bytes = source.Buffered()) {
    source.Consume(scanner.Scan(bytes));
    if (scanner.Done()) return true;
  }
  return false;
}

/// Bytes in memory as a statement source, with the file's interface: the data end at
/// the end of the bytes or at their first Ctrl-Z.
class StatementBuffer {
 public:
  explicit StatementBuffer(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find(kCtrlZ))) {}

  std::string ReadLine() { return atEnd_ ? std::string() : SplitStatement(*this); }
  std::string_view Unread() { return atEnd_ ? std::string_view() : Buffered(); }
  void Skip(std::size_t n) { Consume(n); }
  std::uint64_t Position() const { return pos_; }
  bool Failed() const { return false; }
  bool AtEnd() const { return atEnd_; }

  // The byte source of SplitStatement.
  std::string_view Buffered() const { return bytes_.substr(pos_); }
  void Consume(std::size_t n) { pos_ += n; }
  void SetAtEnd(bool atEnd) { atEnd_ = atEnd; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool atEnd_ = false;
};

}  // namespace kovran

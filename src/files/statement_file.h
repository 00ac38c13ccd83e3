// A Gerber file read one statement at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/text_file.h"

namespace kovran {

/// How the statement reader takes a byte of a Gerber file (see TStatementFile).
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

/// ReadLine returns the significant characters ("+", "-", digits, letters, case kept)
/// of the next statement; statements end at "*", CR, LF, "$", "#" or "^", and
/// everything between two "%" is skipped (a "%" also drops what the statement had
/// collected so far). Other bytes are dropped, so X1.5 reads as X15. A statement that
/// ended at its terminator leaves AtEnd alone: the call after the last statement
/// returns what is left (empty, or an unterminated statement) with AtEnd set. A
/// statement longer than 255 significant characters keeps its first 255; the rest of it
/// is dropped. A read error returns "" with Failed set and AtEnd unchanged.
class TStatementFile : public TTextFile {
 public:
  using TTextFile::TTextFile;
  std::string ReadLine() override;

  /// For a parser that takes the common statement straight from the input buffer: the
  /// unread bytes, refilled when none are left; empty once Failed or AtEnd, at the end of
  /// the data and after a read error. The parser hands the bytes of a statement it took
  /// back with Skip; a statement it cannot take whole from them is left to ReadLine,
  /// which reads it from the same place.
  std::string_view Unread() { return Failed() || AtEnd() || Writing() ? std::string_view() : Buffered(); }
  void Skip(std::size_t n) { Consume(n); }
};

}  // namespace kovran

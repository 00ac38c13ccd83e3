// ExtendedTokenizer: the statements of an extended Gerber (RS-274-X) file as they stand
// in its bytes: word statements ending at "*", and parameter blocks between two "%".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

class TStatementFile;

enum class XToken : std::uint8_t {
  Word,        // a word statement, without its "*"
  Parameters,  // the inside of a "%" ... "%" pair, its blocks still ending in "*"
  End,         // no statement is left
  Broken,      // a statement without its end, or longer than kMaxExtendedStatement
};

/// The longest statement taken (a macro definition is the longest in practice).
inline constexpr std::size_t kMaxExtendedStatement = 1 << 20;

/// Reads the file's unread bytes in place (TStatementFile::Unread); blanks, tabs, CR
/// and LF carry no meaning in these files and are dropped everywhere.
class ExtendedTokenizer {
 public:
  explicit ExtendedTokenizer(TStatementFile& input) : input_(input) {}

  /// The next statement into Text: a view of the input buffer when the statement lies
  /// whole in it without blanks (nearly every word statement), else of the tokenizer's
  /// own copy; valid until the next call. After Broken, Text holds its start.
  XToken Next(std::string_view& text);

 private:
  XToken Assemble(std::string& text);

  TStatementFile& input_;
  std::string assembled_;
};

/// Whether the first parameter block of Head (the file's first bytes) is a format
/// statement: what marks an extended Gerber file. Attribute blocks (%TF, %TA, %TO, %TD)
/// before it are passed over, as CAD programs write the file's attributes first.
bool FirstBlockIsFormat(std::string_view head);

}  // namespace kovran

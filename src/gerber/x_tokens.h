// ExtendedTokenizer: the statements of an extended Gerber (RS-274-X) file as they stand
// in its bytes: word statements ending at "*", and parameter blocks between two "%".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

enum class XToken : std::uint8_t {
  Word,        // a word statement, without its "*"
  Parameters,  // the inside of a "%" ... "%" pair, its blocks still ending in "*"
  End,         // no statement is left
  Broken,      // a statement without its end, or longer than kMaxExtendedStatement
};

/// The longest statement taken (a macro definition is the longest in practice).
inline constexpr std::size_t kMaxExtendedStatement = 1 << 20;

/// The bytes a reading takes its statements from, as the statement file and a byte range
/// of it hand them out: the unread bytes in place, and how many of them were taken.
class XBytes {
 public:
  virtual ~XBytes() = default;
  virtual std::string_view Unread() = 0;
  virtual void Skip(std::size_t n) = 0;
};

/// XBytes of a TStatementFile or a TStatementRange.
template <class Input>
class XBytesOf final : public XBytes {
 public:
  explicit XBytesOf(Input& input) : input_(input) {}
  std::string_view Unread() override { return input_.Unread(); }
  void Skip(std::size_t n) override { input_.Skip(n); }

 private:
  Input& input_;
};

/// Reads the unread bytes in place; blanks, tabs, CR and LF carry no meaning in these
/// files and are dropped everywhere.
class ExtendedTokenizer {
 public:
  explicit ExtendedTokenizer(XBytes& input) : input_(input) {}

  /// The next statement into Text: a view of the input buffer when the statement lies
  /// whole in it without blanks (nearly every word statement), else of the tokenizer's
  /// own copy; valid until the next call. After Broken, Text holds its start.
  XToken Next(std::string_view& text);

 private:
  XToken Assemble(std::string& text);

  XBytes& input_;
  std::string assembled_;
};

/// Whether the first parameter block of Head (the file's first bytes) is a format
/// statement: what marks an extended Gerber file. Attribute blocks (%TF, %TA, %TO, %TD)
/// before it are passed over, as CAD programs write the file's attributes first.
bool FirstBlockIsFormat(std::string_view head);

}  // namespace kovran

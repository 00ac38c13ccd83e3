// StatementReader: the one way the engine reads the parsed statements of Gerber bytes,
// from the whole file, a range of it or bytes in memory.
#pragma once

#include <cstdint>
#include <string>

#include "files/statement_splitter.h"
#include "gerber/gerber_statement.h"

namespace kovran {

enum class StatementRead : std::uint8_t {
  Parsed,   // the statement is parsed
  Ended,    // an empty statement: the reading ends here
  Unknown,  // Text() holds a statement that does not parse
};

/// Reads statements from Input: a TStatementFile, a TStatementRange or a
/// StatementBuffer (Unread, Skip and ReadLine, as split by SplitStatement). The common
/// statement is parsed straight from the input's buffer (ParseStatementInPlace), which
/// spares its copy and a second scan of its bytes; every other one is split, then
/// parsed, with the same result. Parsing has no effect beyond Stmt, so the caller may
/// take its other steps before it looks at the result.
template <typename Input>
class StatementReader {
 public:
  explicit StatementReader(Input& input) : input_(input) {}

  StatementRead Next(TGerberStatement& stmt) {
    if (const std::size_t used = ParseStatementInPlace(input_.Unread(), stmt); used != 0) {
      input_.Skip(used);
      return StatementRead::Parsed;
    }
    text_ = input_.ReadLine();
    if (text_.empty()) return StatementRead::Ended;
    return ParseStatement(text_, stmt) ? StatementRead::Parsed : StatementRead::Unknown;
  }

  /// The significant characters of the last statement that was split rather than parsed
  /// in place: after Unknown, the statement as it reached the parser.
  const std::string& Text() const { return text_; }

 private:
  Input& input_;
  std::string text_;
};

}  // namespace kovran

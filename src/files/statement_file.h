// TStatementFile: a Gerber file read one statement at a time.
#pragma once

#include <string>
#include <string_view>

#include "files/text_file.h"

namespace kovran {

/// ReadLine returns the significant characters of the next statement, split as
/// SplitStatement (statement_splitter.h) says. A read error returns "" with Failed set
/// and AtEnd unchanged.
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

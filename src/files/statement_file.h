// A Gerber file read one statement at a time.
#pragma once

#include <string>

#include "files/text_file.h"

namespace kovran {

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
};

}  // namespace kovran

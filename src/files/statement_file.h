// A Gerber file read one statement at a time.
#pragma once

#include "files/text_file.h"

namespace kovran {

/// ReadLine returns the significant characters ("+", "-", digits, letters) of the next
/// statement; statements end at "*", CR, LF, "$", "#" or "^", and everything between
/// two "%" is skipped. The call after the last statement returns "" with AtEnd set.
/// A statement longer than 255 significant characters keeps its first 255.
class TStatementFile : public TTextFile {
 public:
  using TTextFile::TTextFile;
  std::string ReadLine() override;
};

}  // namespace kovran

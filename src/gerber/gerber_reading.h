// GerberReading: the state of the reading of a Gerber file that the passes and writers
// share: the statement file, the statement last parsed, the current point and the
// coordinate mode.
#pragma once

#include <memory>

#include "gerber/gerber_statement.h"

namespace kovran {

class TStatementFile;

/// The interpretation keeps the rest of the modal state (TPassState) itself; these are
/// bound to it by reference, so a writer always sees them current.
struct GerberReading {
  std::unique_ptr<TStatementFile> Input;
  TGerberStatement Stmt;  // the statement last parsed
  double CurX = 0.0;      // Gerber units in the extent pass, output units in a drawing pass
  double CurY = 0.0;
  bool Incremental = false;  // G91 in force
};

}  // namespace kovran

// GerberPass: one reading of the Gerber file, statement by statement, through the shared
// interpretation. The extent pass, the drawing pass and the DXF writer's pass are its
// descendants and differ only in their hooks.
#pragma once

#include <string_view>

#include "gerber/interpretation.h"

namespace kovran {

class TConverter;
class TStatementFile;

/// Shown, with the statement as it reached the parser, when a statement does not parse.
inline constexpr std::string_view kUnknownStatement = "Unbekannter Befehl in Gerber-Datei :%S";

class GerberPass : public InterpretationHooks {
 public:
  /// Binds the interpretation to the converter's CurX, CurY and Incremental.
  GerberPass(TConverter& converter, TFrame frame, bool flashNFly);

  /// Reads statements from the input's current position while the input is not at its
  /// end, Aborted is false and no statement ended the reading. Per statement: the
  /// activity indicator, PollAbort, then an empty statement or Aborted ends the
  /// reading; a statement that does not parse is reported, sets Aborted and ends it;
  /// otherwise Admit decides whether it is interpreted.
  void Run();

 protected:
  /// The abort test of one statement.
  virtual void PollAbort() = 0;
  /// Called for every parsed statement (the converter's Stmt); false: it is not
  /// interpreted. May call Finish.
  virtual bool Admit(const TGerberStatement& stmt) = 0;
  /// No statement is read after the current one.
  void Finish() { done_ = true; }

  TConverter& converter_;
  StatementInterpreter interpreter_;

 private:
  /// The general road: reads the next statement, then the activity indicator and
  /// PollAbort; false when the reading ends here (an empty statement, Aborted, or a
  /// statement that does not parse, reported).
  bool ReadAndParse(TStatementFile& input);

  bool done_ = false;
};

}  // namespace kovran

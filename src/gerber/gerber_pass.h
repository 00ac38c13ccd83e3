// GerberPass: one reading of the Gerber file, statement by statement, through the shared
// interpretation. The extent pass, the drawing pass and the DXF writer's pass are its
// descendants and differ only in their hooks.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "gerber/gerber_statement.h"
#include "gerber/interpretation.h"
#include "gerber/statement_reader.h"

namespace kovran {

class TConverter;

/// Shown, with the statement as it reached the parser, when a statement does not parse.
inline constexpr std::string_view kUnknownStatement = "Unbekannter Befehl in Gerber-Datei :%S";

/// Where every pass draws its activity indicator, and how often it advances.
inline constexpr int kIndicatorX = 47;
inline constexpr int kIndicatorY = 2;
inline constexpr unsigned kIndicatorEvery = 32;

class GerberPass : public InterpretationHooks {
 public:
  /// Binds the interpretation to the converter's CurX, CurY and Incremental.
  GerberPass(TConverter& converter, TFrame frame, bool flashNFly);

  /// Reads statements from the input's current position while the input is not at its
  /// end, Aborted is false, no statement ended the reading and the input has not reached
  /// StopAt (a statement boundary). Per statement: the activity indicator, PollAbort,
  /// then an empty statement or Aborted ends the reading; a statement that does not
  /// parse is reported, sets Aborted and ends it; otherwise Admit decides whether it is
  /// interpreted. Returns whether the reading goes on after StopAt.
  bool Run(std::uint64_t stopAt = std::numeric_limits<std::uint64_t>::max());

 protected:
  /// The abort test of one statement.
  virtual void PollAbort() = 0;
  /// Called for every parsed statement (the converter's Stmt); false: it is not
  /// interpreted. May call Finish.
  virtual bool Admit(const TGerberStatement& stmt) = 0;
  /// No statement is read after the current one.
  void Finish() { done_ = true; }
  /// The reading has ended: a statement ended it, Aborted, or the end of the data.
  bool Ended() const;

  TConverter& converter_;
  StatementInterpreter interpreter_;

 private:
  bool done_ = false;
};

}  // namespace kovran

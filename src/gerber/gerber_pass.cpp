/*
 * Drives a pass over the input: each statement read is counted on the indicator and followed by an
 * abort test, then offered to Admit before the interpreter gets it with this pass as its handler.
 */
#include "gerber/gerber_pass.h"

#include "files/statement_file.h"
#include "gerber/converter.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"

namespace kovran {

GerberPass::GerberPass(TConverter& converter, TFrame frame, bool flashNFly)
    : converter_(converter),
      interpreter_(converter.CurX, converter.CurY, converter.Incremental, frame, flashNFly) {}

bool GerberPass::Run(std::uint64_t stopAt) {
  TStatementFile& input = *converter_.Input;
  StatementReader reader(input);
  // The position is tested only between statements, so a run may end beyond stopAt, and a later
  // call continues from there.
  while (!Ended() && input.Position() < stopAt) {
    const StatementRead read = reader.Next(converter_.Stmt);
    converter_.Window().Spin(kIndicatorX, kIndicatorY, 1, kIndicatorEvery);
    PollAbort();
    if (converter_.Aborted()) break;
    if (read == StatementRead::Ended) {
      done_ = true;
      break;
    }
    if (read == StatementRead::Unknown) {
      ErrorBox(FormatMessage(kUnknownStatement, reader.Text()));
      converter_.Abort();
      break;
    }
    if (Admit(converter_.Stmt)) interpreter_.Interpret(converter_.Stmt, *this);
  }
  return !Ended();
}

bool GerberPass::Ended() const { return done_ || converter_.Aborted() || converter_.Input->AtEnd(); }

}  // namespace kovran

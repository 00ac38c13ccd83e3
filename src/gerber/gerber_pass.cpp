#include "gerber/gerber_pass.h"

#include <string>

#include "files/statement_file.h"
#include "gerber/converter.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"

namespace kovran {

GerberPass::GerberPass(TConverter& converter, TFrame frame, bool flashNFly)
    : converter_(converter),
      interpreter_(converter.CurX, converter.CurY, converter.Incremental, frame, flashNFly) {}

void GerberPass::Run() {
  TStatementFile& input = *converter_.Input;
  while (!input.AtEnd() && !converter_.Aborted && !done_) {
    const std::string s = input.ReadLine();
    converter_.Window().Spin(47, 2, 1, 32);
    PollAbort();
    done_ = s.empty() || converter_.Aborted;
    if (done_) break;
    if (!converter_.ParseStatement(s)) {
      ErrorBox(FormatMessage(kUnknownStatement, s));
      converter_.Aborted = true;
      break;
    }
    if (Admit(converter_.Stmt)) interpreter_.Interpret(converter_.Stmt, *this);
  }
}

}  // namespace kovran

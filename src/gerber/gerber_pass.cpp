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
    // The common statement is parsed straight from the input buffer, which spares the
    // statement's copy and a second scan of its bytes; every other one takes the general
    // road, read and then parsed.
    if (const std::size_t used = ParseStatementInPlace(input.Unread(), converter_.Stmt); used != 0) {
      input.Skip(used);
      converter_.Window().Spin(47, 2, 1, 32);
      PollAbort();
      if (converter_.Aborted) break;
    } else if (!ReadAndParse(input)) {
      break;
    }
    if (Admit(converter_.Stmt)) interpreter_.Interpret(converter_.Stmt, *this);
  }
}

bool GerberPass::ReadAndParse(TStatementFile& input) {
  const std::string s = input.ReadLine();
  converter_.Window().Spin(47, 2, 1, 32);
  PollAbort();
  done_ = s.empty() || converter_.Aborted;
  if (done_) return false;
  if (!converter_.ParseStatement(s)) {
    ErrorBox(FormatMessage(kUnknownStatement, s));
    converter_.Aborted = true;
    return false;
  }
  return true;
}

}  // namespace kovran

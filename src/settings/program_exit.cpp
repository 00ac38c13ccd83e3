/*
 * Ends a batch run by exception: EndBatchRun stores the message first, since ProgramExit carries
 * only the code.
 */
#include "settings/program_exit.h"

#include "core/short_string.h"
#include "settings/settings.h"

namespace kovran {

void BatchFail(std::uint16_t code, std::string_view text) {
  if (BatchMode) EndBatchRun(code, text);
}

void EndBatchRun(std::uint16_t code, std::string_view text) {
  ExitMessage = Cut(text, kMaxText);
  throw ProgramExit{code};
}

}  // namespace kovran

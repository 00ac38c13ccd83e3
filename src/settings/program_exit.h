// The one way the program ends early: BatchFail and EndBatchRun unwind to main() with an
// exit code.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

/// Thrown by BatchFail and caught only in main(), which then runs the exit procedure
/// and the exit report. Never caught anywhere else.
struct ProgramExit {
  int Code;
};

/// In batch mode: EndBatchRun. Interactively: nothing; the caller goes on.
void BatchFail(std::uint16_t code, std::string_view text);
/// ExitMessage := Text (cut to 255) and end the program with Code, for a caller that
/// knows from its own options that the run is a batch run.
[[noreturn]] void EndBatchRun(std::uint16_t code, std::string_view text);

}  // namespace kovran

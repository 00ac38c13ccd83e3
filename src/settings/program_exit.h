// The one way the program ends early: BatchFail unwinds to main() with an exit code.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

/// Thrown by BatchFail and caught only in main(), which then runs the exit procedure
/// and the exit report. Never caught anywhere else.
struct ProgramExit {
  int Code;
};

/// In batch mode: ExitMessage := Text (cut to 255) and end the program with Code.
/// Interactively: nothing; the caller goes on.
void BatchFail(std::uint16_t code, std::string_view text);

}  // namespace kovran

// The program from start to end: start-up order, the exit procedure, the exit report.
#pragma once

namespace kovran {

/// The exit code of a run that ran out of memory outside a conversion (a conversion
/// takes it as its own abort and the run goes on).
inline constexpr int kOutOfMemoryExitCode = 5;

/// The whole run; returns the exit code. Every end, BatchFail included, comes back
/// here: nothing below calls exit().
int RunProgram(int argc, char** argv);

}  // namespace kovran

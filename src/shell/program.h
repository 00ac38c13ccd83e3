// The program from start to end: start-up order, the exit procedure, the exit report.
#pragma once

namespace kovran {

/// The whole run; returns the exit code. Every end, BatchFail included, comes back
/// here: nothing below calls exit().
int RunProgram(int argc, char** argv);

}  // namespace kovran

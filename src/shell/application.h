// The application: what runs between start-up and the exit procedure.
#pragma once

namespace kovran {

/// Runs the application once start-up is done: in batch mode the convert command over
/// BatchFileMask, interactively the event loop until the user quits. Ends early only
/// by BatchFail (ProgramExit), which the caller lets pass after its exit procedure.
void RunApplication();

/// An interactive run without a terminal: one line on standard error that says so and
/// how to convert in batch mode, then the end with exit code 1 (ProgramExit).
[[noreturn]] void EndWithoutTerminal();

}  // namespace kovran

// The terminal of the process, through ncursesw.
#pragma once

#include <memory>

#include "platform/tui/terminal.h"

namespace kovran::tui {

/// True when standard input and output are a terminal and TERM names a usable one.
bool TerminalAvailable();

/// The process's terminal in full-screen mode (colours, line characters as Unicode,
/// function keys with Shift, Ctrl and Alt, Alt+letter, mouse clicks, double clicks
/// and drags, bracketed paste, size changes); nullptr when TerminalAvailable() is false
/// or the terminal cannot be started. Destroying it gives the terminal back.
std::unique_ptr<Terminal> OpenCursesTerminal();

}  // namespace kovran::tui

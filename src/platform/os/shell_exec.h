// Running the user's command shell from inside the program (the DOS shell command).
#pragma once

namespace kovran {

/// Runs $SHELL (or /bin/sh when SHELL is unset or empty) without arguments, with the
/// program's environment, terminal and current directory, and waits until it ends.
/// While it runs, SIGINT and SIGQUIT are ignored by the program (the shell gets them).
/// When the program owns the foreground of a terminal on standard input, the shell runs
/// as a job of its own in the foreground; a shell that stops is given the terminal
/// again and continued, and however it ends (exit, a signal) the terminal's foreground
/// process group and modes are the program's again afterwards. The caller suspends and
/// restores the screen around it. Returns false, without a message, when the shell
/// cannot be started; the shell's own exit status does not count.
bool RunShell();

}  // namespace kovran

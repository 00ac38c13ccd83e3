#include "platform/os/shell_exec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

extern char** environ;

namespace kovran {
namespace {

// Sets one signal's disposition for its lifetime.
class SignalDisposition {
 public:
  SignalDisposition(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_, &action, &old_);
  }
  ~SignalDisposition() { sigaction(signal_, &old_, nullptr); }
  SignalDisposition(const SignalDisposition&) = delete;
  SignalDisposition& operator=(const SignalDisposition&) = delete;

 private:
  int signal_;
  struct sigaction old_ {};
};

// The terminal as the program had it before the shell: its foreground process group
// and its modes. A job-control shell, or the jobs it runs, change both; one that ends
// abnormally leaves them changed, and the program, no longer in the foreground, would
// be stopped by its next screen write.
class TerminalOwnership {
 public:
  TerminalOwnership() {
    owned_ =
        isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp() && tcgetattr(STDIN_FILENO, &modes_) == 0;
  }
  /// True when the program is the terminal's foreground: the shell becomes a job.
  bool Owned() const { return owned_; }

  void GiveTo(pid_t group) const {
    if (owned_) tcsetpgrp(STDIN_FILENO, group);
  }
  void TakeBack() const {
    if (!owned_) return;
    tcsetpgrp(STDIN_FILENO, getpgrp());
    tcsetattr(STDIN_FILENO, TCSADRAIN, &modes_);
  }

 private:
  bool owned_ = false;
  termios modes_{};
};

/// The child's side between fork and exec: only async-signal-safe calls. The error of a
/// failed exec goes to `report`, which closes on a successful one.
[[noreturn]] void ExecShell(const char* shell, char* const argv[], bool ownGroup, int report) {
  if (ownGroup) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());  // SIGTTOU is still ignored here
  }
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
    sigaction(signal, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execvp(shell, argv);
  const int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

/// Waits until the shell has ended; a stopped shell gets the terminal and runs on.
void WaitForShell(pid_t pid, const TerminalOwnership& terminal) {
  for (;;) {
    int status = 0;
    const pid_t result = waitpid(pid, &status, terminal.Owned() ? WUNTRACED : 0);
    if (result < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) return;
    if (WIFSTOPPED(status)) {
      // The program waits for the shell, not the other way round: a shell that stopped
      // itself, was stopped from outside, or read the terminal before it had it, runs on.
      terminal.GiveTo(pid);
      kill(-pid, SIGCONT);
    }
  }
}

}  // namespace

bool RunShell() {
  const char* variable = std::getenv("SHELL");
  std::string shell = variable != nullptr && *variable != '\0' ? variable : "/bin/sh";
  char* argv[] = {shell.data(), nullptr};

  // As system() does: Ctrl+C and Ctrl+\ typed in the shell must not end the program.
  // SIGTTOU stays ignored until the terminal is the program's again, so that taking it
  // back from the background never stops the program.
  SignalDisposition ignoreInt(SIGINT, SIG_IGN);
  SignalDisposition ignoreQuit(SIGQUIT, SIG_IGN);
  SignalDisposition ignoreTtou(SIGTTOU, SIG_IGN);
  const TerminalOwnership terminal;

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    ExecShell(shell.c_str(), argv, terminal.Owned(), report[1]);
  }
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return false;
  }
  if (terminal.Owned()) {
    // Both sides set the group, so that neither depends on which runs first.
    setpgid(pid, pid);
    terminal.GiveTo(pid);
  }
  int error = 0;
  ssize_t got = 0;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  WaitForShell(pid, terminal);
  terminal.TakeBack();
  return got <= 0;  // the report holds an error only when the exec failed
}

}  // namespace kovran

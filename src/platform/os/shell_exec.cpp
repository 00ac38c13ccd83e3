#include "platform/os/shell_exec.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace kovran {
namespace {

// Ignores SIGINT and SIGQUIT for its lifetime, as system() does: a Ctrl-C typed in the
// shell reaches the whole foreground group, and must not end the program.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

// A job-control shell moves the terminal's foreground to its own jobs; one that ended
// abnormally may leave it there, and the program's next screen write would stop it.
void ReclaimTerminal() {
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) == getpgrp()) return;
  sigset_t stopSet;
  sigemptyset(&stopSet);
  sigaddset(&stopSet, SIGTTOU);
  sigset_t oldMask;
  sigprocmask(SIG_BLOCK, &stopSet, &oldMask);
  tcsetpgrp(STDIN_FILENO, getpgrp());
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
}

}  // namespace

bool RunShell() {
  const char* variable = std::getenv("SHELL");
  std::string shell = variable != nullptr && *variable != '\0' ? variable : "/bin/sh";
  char* argv[] = {shell.data(), nullptr};

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t noMask;
  sigemptyset(&noMask);
  posix_spawnattr_setsigmask(&attributes, &noMask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  bool started = false;
  {
    IgnoreInterrupts ignore;
    pid_t pid = -1;
    started = posix_spawnp(&pid, shell.c_str(), nullptr, &attributes, argv, environ) == 0;
    if (started) {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  posix_spawnattr_destroy(&attributes);
  if (started) ReclaimTerminal();
  return started;
}

}  // namespace kovran

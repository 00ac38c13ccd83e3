// The DOS shell on a real (pseudo) terminal: however the shell ends, the terminal's
// foreground process group and its modes are the program's again.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/shell_exec.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

using test::TempDir;

// Exit codes of the child that ran RunShell on its terminal.
enum Outcome : int {
  kAllBack = 0,
  kNotStarted = 10,
  kForegroundLost = 11,
  kModesChanged = 12,
  kNoTerminal = 13,
};

/// Runs `body` in a child process whose controlling terminal (standard input, output
/// and error) is a new pseudo-terminal, reads what it writes there, and returns its
/// exit code; -1 when it did not end by exiting. A child that hangs (a stopped shell
/// nobody continues) is ended after a minute, so the test fails instead of hanging.
int InPseudoTerminal(const std::function<int()>& body, std::string* output) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return -1;
  if (pid == 0) _exit(body());
  char buffer[512];
  for (;;) {
    pollfd readable{master, POLLIN, 0};
    const int ready = poll(&readable, 1, 60'000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      output->append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;  // EIO: every holder of the terminal's other side has closed it
    }
  }
  close(master);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

int RunShellAndCheckTerminal() {
  termios before{};
  if (tcgetattr(STDIN_FILENO, &before) != 0 || tcgetpgrp(STDIN_FILENO) != getpgrp()) return kNoTerminal;
  if (!RunShell()) return kNotStarted;
  if (tcgetpgrp(STDIN_FILENO) != getpgrp()) return kForegroundLost;
  termios after{};
  if (tcgetattr(STDIN_FILENO, &after) != 0 || !SameModes(before, after)) return kModesChanged;
  return kAllBack;
}

struct ShellCase {
  const char* name;
  const char* script;  // the body of the shell; it writes "mark" where the case says
  const char* mark;    // what "mark" holds afterwards
};

TEST(RunShellOnATerminal, TheTerminalIsTheProgramsAgainHoweverTheShellEnds) {
  const ShellCase cases[] = {
      {"changes the modes and exits", "stty raw -echo\necho fertig > mark\nexit 0\n", "fertig\n"},
      {"stops itself and is continued", "kill -STOP $$\necho weiter > mark\n", "weiter\n"},
      {"stops on Ctrl-Z and is continued", "kill -TSTP $$\necho weiter > mark\n", "weiter\n"},
      {"changes the modes and is killed", "stty raw -echo\necho ende > mark\nkill -KILL $$\n", "ende\n"},
      // With job control the job gets a group of its own and the terminal, and kills
      // the shell before anyone could give the terminal back.
      {"is killed by its foreground job",
       "set -m\necho job > mark\n/bin/sh -c 'stty -icanon; kill -KILL $PPID; sleep 0.2'\necho nie >> mark\n",
       "job\n"},
  };
  for (const ShellCase& row : cases) {
    TempDir dir;
    dir.Write("shell", std::string("#!/bin/sh\ncd '") + dir.Path() + "'\n" + row.script);
    ASSERT_EQ(chmod(dir.File("shell").c_str(), 0755), 0);
    std::string output;
    const int outcome = InPseudoTerminal(
        [&] {
          setenv("SHELL", dir.File("shell").c_str(), 1);
          return RunShellAndCheckTerminal();
        },
        &output);
    EXPECT_EQ(outcome, kAllBack) << row.name << " (11: foreground lost, 12: modes changed)\n" << output;
    const bool marked = std::filesystem::exists(dir.File("mark"));
    EXPECT_EQ(marked ? dir.Read("mark") : "(no mark)", row.mark) << row.name;
  }
}

TEST(RunShellOnATerminal, AShellThatCannotStartLeavesTheTerminalAsItWas) {
  TempDir dir;
  std::string output;
  const int outcome = InPseudoTerminal(
      [&] {
        setenv("SHELL", dir.File("no-such-shell").c_str(), 1);
        const int checked = RunShellAndCheckTerminal();
        return checked == kNotStarted && tcgetpgrp(STDIN_FILENO) == getpgrp() ? kAllBack : checked;
      },
      &output);
  EXPECT_EQ(outcome, kAllBack) << output;
}

}  // namespace
}  // namespace kovran

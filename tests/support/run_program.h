// Runs a program as a subprocess and captures what it printed and how it ended.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kovran::test {

struct SubprocessRun {
  std::string Program;            // path of the executable; also its argv[0]
  std::vector<std::string> Args;  // argv[1..]
  std::string WorkDir;            // empty: the current directory
  /// Changes to the inherited environment: a value sets the variable, nullopt removes it.
  std::map<std::string, std::optional<std::string>> Env;
  std::string Stdin;  // fed to standard input, which then reaches its end
  /// A safety net for a program that hangs: it is killed after this many seconds.
  int KillAfterSeconds = 60;
};

struct SubprocessResult {
  int ExitCode = -1;    // -1 when the program did not exit by itself
  int Signal = 0;       // the signal that ended it, or 0
  bool Killed = false;  // KillAfterSeconds ran out
  std::string Stdout;
  std::string Stderr;
};

/// Starts the program, feeds Stdin, collects both output streams until it ends.
/// Throws std::runtime_error when it cannot be started at all.
SubprocessResult RunSubprocess(const SubprocessRun& run);

}  // namespace kovran::test

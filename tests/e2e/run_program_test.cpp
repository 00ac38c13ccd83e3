// The subprocess runner the end-to-end tests stand on.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace kovran::test {
namespace {

// Drives RunSubprocess with short /bin/sh scripts whose output and way of ending are known
// beforehand, so that the fields of the result can be compared exactly.
TEST(RunSubprocess, PassesInputEnvironmentAndDirectoryAndCollectsEverything) {
  TempDir dir;
  SubprocessRun run;
  run.Program = "/bin/sh";
  run.Args = {"-c", "cat; echo \"$KOVRAN_A:${HOME-none}\" >&2; pwd; exit 3"};
  run.WorkDir = dir.Path();
  // A nullopt value takes the variable out of the child's environment; ${HOME-none} prints none
  // only when HOME is unset, not when it is empty.
  run.Env = {{"KOVRAN_A", "set"}, {"HOME", std::nullopt}};
  run.Stdin = std::string(200000, 'x');  // more than a pipe holds
  SubprocessResult result = RunSubprocess(run);
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.Stdout, run.Stdin + dir.Path() + "\n");
  EXPECT_EQ(result.Stderr, "set:none\n");
  EXPECT_FALSE(result.Killed);
}

TEST(RunSubprocess, ReportsTheSignalThatEndedTheProgram) {
  SubprocessRun run;
  run.Program = "/bin/sh";
  run.Args = {"-c", "kill -TERM $$"};
  SubprocessResult result = RunSubprocess(run);
  // A program ended by a signal has no exit code, so -1 stands there and Signal tells which one it
  // was.
  EXPECT_EQ(result.ExitCode, -1);
  EXPECT_EQ(result.Signal, SIGTERM);
  EXPECT_FALSE(result.Killed);
}

TEST(RunSubprocess, ThrowsWhenTheProgramCannotStart) {
  SubprocessRun run;
  run.Program = "/nonexistent/program";
  EXPECT_THROW(RunSubprocess(run), std::runtime_error);
}

}  // namespace
}  // namespace kovran::test

#include "platform/os/shell_exec.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(RunShell, RunsTheUsersShellWithoutArgumentsAndWaits) {
  TempDir dir;
  // Sleeps first, so a run that does not wait finds no mark; its exit status is the
  // user's business, not a failure.
  dir.Write("shell", "#!/bin/sh\nsleep 0.2\necho \"$# $TERM_MARK\" > '" + dir.File("mark") + "'\nexit 3\n");
  ASSERT_EQ(chmod(dir.File("shell").c_str(), 0755), 0);
  ScopedEnv shell("SHELL", dir.File("shell"));
  ScopedEnv mark("TERM_MARK", "inherited");
  EXPECT_TRUE(RunShell());
  EXPECT_EQ(dir.Read("mark"), "0 inherited\n");
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);  // the program's own handling is back
}

TEST(RunShell, MissingShellFailsSilently) {
  TempDir dir;
  ScopedEnv shell("SHELL", dir.File("no-such-shell"));
  EXPECT_FALSE(RunShell());
}

}  // namespace
}  // namespace kovran

// The whole run in process: start-up order, exit procedure and exit code. Only runs
// that never reach the interactive application; those run under tests/e2e.
#include "shell/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace kovran::test {
namespace {

class ProgramTest : public ShellTest {
 protected:
  static int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "kovran");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return RunProgram(static_cast<int>(args.size()), argv.data());
  }
  bool HasConfig() const { return std::filesystem::exists(programDir.File("KOVRAN.CFG")); }
};

TEST_F(ProgramTest, RunsThatMustNotWriteTheConfigurationFile) {
  programDir.Write("BOARD.GRB", "");
  programDir.Write("KOVRAN.PSP", "/bd { bind def } bind def\r\n");
  struct Row {
    std::vector<std::string> args;
    bool configPresent;
    int code;
  };
  const std::vector<Row> rows = {
      {{"/KD"}, false, 2},                        // switches alone: batch until the file is read
      {{"/Q"}, true, 1},                          // ends before the application starts
      {{programDir.File("BOARD.GRB")}, true, 0},  // a batch run never writes
  };
  TSettings stored;
  stored.FilmWidth = 444;
  for (const Row& row : rows) {
    std::string label = row.args[0];
    ResetSettingsAndGlobals();
    std::filesystem::remove(programDir.File("KOVRAN.CFG"));
    if (row.configPresent) programDir.Write("KOVRAN.CFG", Bytes(stored));
    EXPECT_EQ(Run(row.args), row.code) << label;
    if (row.configPresent) {
      EXPECT_EQ(programDir.Read("KOVRAN.CFG"), Bytes(stored)) << label;
    } else {
      EXPECT_FALSE(HasConfig()) << label;
    }
  }
}

}  // namespace
}  // namespace kovran::test

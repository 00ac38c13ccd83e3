// The real program as a subprocess: switches, file arguments, exit codes, the exit
// report and the configuration file beside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_copy.h"
#include "settings/settings.h"
#include "support/conversion_input.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

std::string DefaultRecord() { return SettingsBytes(TSettings{}); }

std::string Report(const std::string& message) { return "\nFehler :\n" + message + "\n"; }

/// The program's copy with its configuration file; the working directory holds the
/// Gerber files.
class ProgramRunTest : public ProgramCopyTest {
 protected:
  ProgramRunTest() { work.Write("BOARD.GRB", ""); }
};

TEST_F(ProgramRunTest, ErrorsEndWithTheirCodeAndReport) {
  fs::create_directory(work.File("DIR.GRB"));
  work.Write(".HIDDEN.GRB", "");
  work.Write("OTHER.GRB", "");
  struct Row {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  const std::vector<Row> rows = {
      {{"/Q"}, 1, "Ungültige Parameter"},
      {{"/q", "BOARD.GRB"}, 1, "Ungültige Parameter"},
      {{"BOARD.GRB", "OTHER.GRB"}, 1, "Ungültige Parameter"},
      {{"DIR.GRB"}, 1, "Keine Dateien gefunden"},
      {{".HIDDEN.GRB"}, 1, "Keine Dateien gefunden"},
      {{"D*.GRB"}, 1, "Keine Dateien gefunden"},
      {{"NONE.GRB"}, 1, "Keine Dateien gefunden"},
      {{"/C"}, 2, "CONFIG-Datei nicht gefunden"},
      {{"/C=NONE.CFG", "BOARD.GRB"}, 2, "CONFIG-Datei nicht gefunden"},
      {{"/C=no such.CFG"}, 2, "CONFIG-Datei nicht gefunden"},
  };
  for (const Row& row : rows) {
    std::string label = row.args[0] + (row.args.size() > 1 ? " " + row.args[1] : "");
    SubprocessResult result = Run(row.args);
    EXPECT_EQ(result.ExitCode, row.code) << label << "\n" << result.Stderr;
    EXPECT_EQ(result.Stdout, Report(row.message)) << label;
    EXPECT_EQ(install.Read("KOVRAN.CFG"), DefaultRecord()) << label;
  }
}

TEST_F(ProgramRunTest, MissingConfigurationFileStopsABatchRun) {
  fs::remove(install.File("KOVRAN.CFG"));
  SubprocessResult result = Run({"BOARD.GRB"});
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(result.Stdout, Report("CONFIG-Datei nicht gefunden"));
  EXPECT_FALSE(fs::exists(install.File("KOVRAN.CFG")));
}

TEST_F(ProgramRunTest, WriteProtectedConfigurationFileCountsAsMissing) {
  fs::permissions(install.File("KOVRAN.CFG"), fs::perms::owner_read);
  SubprocessResult result = Run({"BOARD.GRB"});
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(result.Stdout, Report("CONFIG-Datei nicht gefunden"));
}

TEST_F(ProgramRunTest, AcceptedParameters) {
  std::string longName = std::string(75, 'L') + ".GRB";  // 79 characters
  work.Write(longName, "");
  work.Write("my board.GRB", "");
  install.Write("my config.CFG", DefaultRecord());
  struct Row {
    const char* label;
    std::vector<std::string> args;
  };
  const std::vector<Row> rows = {
      {"unknown switch values", {"/kd", "/KX", "/I*", "/O3", "/Z0"}},
      {"a tenth parameter is ignored", {"/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/Q"}},
      {"parameters over 127 characters", {"/Z+" + std::string(200, 'z'), longName + std::string(200, 'Z')}},
      {"names with blanks", {"/C=my config.CFG", "/T=my tools.TOO", "my board.GRB"}},
      {"lower-case mask", {"board.grb"}},
  };
  for (const Row& row : rows) {
    SubprocessResult result = Run(row.args);
    EXPECT_EQ(result.ExitCode, 0) << row.label << "\n" << result.Stderr;
    EXPECT_EQ(result.Stdout, "") << row.label;
    // Switches change the settings of this run only.
    EXPECT_EQ(install.Read("KOVRAN.CFG"), DefaultRecord()) << row.label;
  }
}

TEST_F(ProgramRunTest, ConfigurationFileIsCreatedBesideTheProgramAfterAnInteractiveRun) {
  fs::remove(install.File("KOVRAN.CFG"));
  SubprocessResult result = Run({});
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_EQ(result.Stdout, "");
  EXPECT_EQ(install.Read("KOVRAN.CFG"), DefaultRecord());
  EXPECT_FALSE(fs::exists(work.File("KOVRAN.CFG")));
}

TEST_F(ProgramRunTest, ShortConfigurationFileIsReplacedOnlyByAnInteractiveRun) {
  std::string shortFile = DefaultRecord().substr(0, 240);
  install.Write("KOVRAN.CFG", shortFile);
  EXPECT_EQ(Run({"BOARD.GRB"}).ExitCode, 0);
  EXPECT_EQ(install.Read("KOVRAN.CFG"), shortFile);
  EXPECT_EQ(Run({}).ExitCode, 0);
  EXPECT_EQ(install.Read("KOVRAN.CFG"), DefaultRecord());
}

}  // namespace
}  // namespace kovran::test

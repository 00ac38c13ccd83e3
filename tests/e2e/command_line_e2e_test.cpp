// The real program as a subprocess: switches, file arguments, exit codes, the exit
// report and the configuration file beside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_copy.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/run_program.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

// The bytes of default settings, used both as a configuration file to install and as the expected
// content after a run.
std::string DefaultRecord() { return SettingsBytes(TSettings{}); }

// The complete standard output of a failed run. The tests compare for equality, so additional
// output fails them too.
std::string Report(const std::string& message) { return "\nFehler :\n" + message + "\n"; }

/// The program's copy with its configuration file and a prolog; the working directory holds the
/// Gerber files.
class ProgramRunTest : public ProgramCopyTest {
 protected:
  // The board can be empty because these tests check parameters, exit codes and files left behind,
  // not drawings.
  ProgramRunTest() {
    work.Write("BOARD.GRB", "");
    install.Write("KOVRAN.PSP", "/bd { bind def } bind def\r\n");
  }
};

// Code 1 stands for bad parameters or no matching file, code 2 for a configuration file that was
// not found. Whatever the error, the installed configuration file must keep its bytes.
TEST_F(ProgramRunTest, ErrorsEndWithTheirCodeAndReport) {
  // A directory with a matching name is no input file, whether it is named outright or found by
  // the mask D*.GRB. The hidden file is not found even by its full name.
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
      {{"BOARD.GRB", "NONE.GRB"}, 1, "Keine Dateien gefunden"},  // every file argument has to match
      {{"NONE.GRB", "BOARD.GRB"}, 1, "Keine Dateien gefunden"},
      {{"BOARD.GRB", "--hilfe"}, 1, "Ungültige Parameter"},
      {{"--", "BOARD.GRB"}, 1, "Ungültige Parameter"},
      {{"/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "BOARD.GRB", "/Q"},
       1,
       "Ungültige Parameter"},
      {{"DIR.GRB"}, 1, "Keine Dateien gefunden"},
      {{".HIDDEN.GRB"}, 1, "Keine Dateien gefunden"},
      {{"D*.GRB"}, 1, "Keine Dateien gefunden"},
      {{"NONE.GRB"}, 1, "Keine Dateien gefunden"},
      {{"/C"}, 2, "CONFIG-Datei nicht gefunden"},
      {{"/C=NONE.CFG", "BOARD.GRB"}, 2, "CONFIG-Datei nicht gefunden"},
      {{"/C=no such.CFG"}, 2, "CONFIG-Datei nicht gefunden"},
  };
  for (const Row& row : rows) {
    std::string label;
    for (const std::string& arg : row.args) label += arg + " ";
    SubprocessResult result = Run(row.args);
    EXPECT_EQ(result.ExitCode, row.code) << label << "\n" << result.Stderr;
    EXPECT_EQ(result.Stdout, Report(row.message)) << label;
    EXPECT_EQ(install.Read("KOVRAN.CFG"), DefaultRecord()) << label;
  }
}

// A batch run does not fall back to default settings and does not create the missing file.
TEST_F(ProgramRunTest, MissingConfigurationFileStopsABatchRun) {
  fs::remove(install.File("KOVRAN.CFG"));
  SubprocessResult result = Run({"BOARD.GRB"});
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(result.Stdout, Report("CONFIG-Datei nicht gefunden"));
  EXPECT_FALSE(fs::exists(install.File("KOVRAN.CFG")));
}

TEST_F(ProgramRunTest, WriteProtectedConfigurationFileCountsAsMissing) {
  // This replaces all permission bits, so the owner can read the file but not write it. Being
  // readable is not enough for the program to accept it.
  fs::permissions(install.File("KOVRAN.CFG"), fs::perms::owner_read);
  SubprocessResult result = Run({"BOARD.GRB"});
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(result.Stdout, Report("CONFIG-Datei nicht gefunden"));
}

// An unknown value of a known switch is accepted, while an unknown switch such as /Q ends the run
// with code 1.
TEST_F(ProgramRunTest, AcceptedParameters) {
  std::string longName = std::string(226, 'L') + ".GRB";  // 230 characters, taken whole
  work.Write(longName, "");
  work.Write("my board.GRB", "");
  install.Write("my config.CFG", DefaultRecord());
  struct Row {
    const char* label;
    std::vector<std::string> args;
  };
  // In the row with ten parameters the board comes last. If it were overlooked, only switches
  // would remain, and a start with switches only is refused with code 1 when there is no terminal.
  // The lower-case row has to find BOARD.GRB although the file system may tell the cases apart.
  const std::vector<Row> rows = {
      {"unknown switch values", {"/kd", "/KX", "/I*", "/O3", "/Z0", "BOARD.GRB"}},
      {"a tenth parameter is examined",
       {"/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "BOARD.GRB"}},
      {"parameters over 127 characters", {"/Z+" + std::string(200, 'z'), longName}},
      {"names with blanks", {"/C=my config.CFG", "/T=my tools.TOO", "my board.GRB"}},
      {"lower-case mask", {"board.grb"}},
      {"a file named twice", {"BOARD.GRB", "./BOARD.GRB", "B*.GRB"}},
  };
  for (const Row& row : rows) {
    SubprocessResult result = Run(row.args);
    EXPECT_EQ(result.ExitCode, 0) << row.label << "\n" << result.Stderr;
    EXPECT_EQ(result.Stdout, "") << row.label;
    // Switches change the settings of this run only.
    EXPECT_EQ(install.Read("KOVRAN.CFG"), DefaultRecord()) << row.label;
  }
}

// Without a file argument the start is interactive, even when switches are given. The refusal
// comes before the configuration file matters: the row without one gets code 1 and this message,
// not code 2. The message goes to standard error, and standard output stays empty.
TEST_F(ProgramRunTest, AnInteractiveStartWithoutATerminalIsRefusedAndWritesNothing) {
  const std::string refusal =
      "kovran: Der interaktive Betrieb braucht ein Terminal; im Stapelbetrieb: kovran [Schalter] "
      "GERBERDATEI\n";
  struct Row {
    const char* label;
    std::vector<std::string> args;
    bool configPresent;
  };
  const std::vector<Row> rows = {
      {"no parameters, no configuration file", {}, false},
      {"no parameters", {}, true},
      {"switches only", {"/KD", "/Z+"}, true},
  };
  for (const Row& row : rows) {
    // Each row starts without the file, so nothing left by the row before can decide the result.
    fs::remove(install.File("KOVRAN.CFG"));
    // Cut to 240 bytes, so that completing or rewriting the file would show in the comparison
    // below.
    if (row.configPresent) install.Write("KOVRAN.CFG", DefaultRecord().substr(0, 240));
    SubprocessRun run;
    run.Program = install.File("kovran");
    run.Args = row.args;
    run.WorkDir = work.Path();
    run.Stdin = "";  // standard input and output are pipes
    const SubprocessResult result = RunSubprocess(run);
    EXPECT_EQ(result.ExitCode, 1) << row.label;
    EXPECT_EQ(result.Stderr, refusal) << row.label;
    EXPECT_EQ(result.Stdout, "") << row.label;
    if (row.configPresent) {
      EXPECT_EQ(install.Read("KOVRAN.CFG"), DefaultRecord().substr(0, 240)) << row.label;
    } else {
      EXPECT_FALSE(fs::exists(install.File("KOVRAN.CFG"))) << row.label;
    }
    // The working directory is checked too, since a file created there would escape the checks on
    // the program's own directory.
    EXPECT_FALSE(fs::exists(work.File("KOVRAN.CFG"))) << row.label;
  }
}

// A configuration file shorter than the record is still accepted, and the run does not fill it up
// to full length.
TEST_F(ProgramRunTest, ShortConfigurationFileIsLeftByABatchRun) {
  std::string shortFile = DefaultRecord().substr(0, 240);
  install.Write("KOVRAN.CFG", shortFile);
  EXPECT_EQ(Run({"BOARD.GRB"}).ExitCode, 0);
  EXPECT_EQ(install.Read("KOVRAN.CFG"), shortFile);
}

// Both answers must come before the other parameters are judged: /Q and NONE.GRB would each end a
// run with code 1, and the removed configuration file with code 2.
TEST_F(ProgramRunTest, HelpAndVersionAnswerOnStandardOutputBeforeAnythingIsRead) {
  fs::remove(install.File("KOVRAN.CFG"));  // not needed for either
  const SubprocessResult version = Run({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Stdout, std::string("kovran ") + KOVRAN_VERSION + "\n");
  EXPECT_EQ(version.Stderr, "");

  const SubprocessResult help = Run({"/Q", "NONE.GRB", "--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Stderr, "");
  EXPECT_TRUE(help.Stdout.starts_with("Aufruf: kovran [Schalter] [GERBERDATEI ...]\n")) << help.Stdout;
  // Every switch of the README's table is listed.
  const std::string readme = ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/README.md");
  const std::size_t table = readme.find("| switch | effect |");
  ASSERT_NE(table, std::string::npos);
  int listed = 0;
  // Visits each line that begins with a backquoted cell, from the table's heading to the end of
  // the README. Such rows in a later table would be looked up in the help text as well.
  for (std::size_t at = readme.find("\n| `", table); at != std::string::npos;
       at = readme.find("\n| `", at + 1)) {
    // Adding 3 skips the line break, the bar and the blank, so the cell starts at its first
    // backquote and ends before the next blank and bar.
    const std::size_t cell = readme.find(" |", at + 3);
    std::string switches = readme.substr(at + 3, cell - at - 3);  // "`/KP` `/KG` `/KD`"
    // Only the backquotes are dropped, so the cell in the example becomes "/KP /KG /KD", and the
    // help text must list the switches in that order and spacing.
    std::string plain;
    for (char c : switches) {
      if (c != '`') plain += c;
    }
    EXPECT_NE(help.Stdout.find(plain), std::string::npos) << plain << "\n" << help.Stdout;
    ++listed;
  }
  // Without a minimum the test would pass with nothing compared if the table's layout changed and
  // the loop found no rows.
  EXPECT_GE(listed, 10);
  EXPECT_FALSE(fs::exists(install.File("KOVRAN.CFG")));
}

}  // namespace
}  // namespace kovran::test

// The real program converting to PostScript in batch mode: every file of the mask, the
// TOOL file rules, the shipped example, and what a failure leaves behind. The pages are
// judged by Ghostscript.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/dos_files.h"
#include "program_copy.h"
#include "settings/settings.h"
#include "shell/convert_command.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/ghostscript.h"
#include "support/run_program.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "writers/ps_converter.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

std::string SourceFile(const std::string& relative) {
  return ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/" + relative);
}

/// The first line of `text` (CR LF lines) that ends with `suffix`; "" when none does.
std::string LineEndingWith(const std::string& text, const std::string& suffix) {
  // getline splits at LF and leaves the CR on the line, so it is removed before the suffix is
  // compared. Only the first match counts, which suits pages with a single flash.
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.ends_with(suffix)) return line;
  }
  return {};
}

// Used to prove that a message appears an exact number of times, where a plain find would accept
// repeats.
int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

/// The program's copy with the shipped prolog and the default settings; the boards in
/// the working directory.
class PsBatch : public ProgramCopyTest {
 protected:
  PsBatch() { install.Write("KOVRAN.PSP", SourceFile("data/KOVRAN.PSP")); }
};

// Two files must stay untouched: C.TXT is a valid board with the wrong extension, and TOP.GRB has
// the right extension but lies outside the directory of the mask.
TEST_F(PsBatch, AMaskConvertsEveryMatchingFileBesideItAndEndsWithZero) {
  fs::create_directory(work.File("sub"));
  work.Write("sub/A.GRB", GerberText({"D10", "X0Y0D03", "X1000Y1000D03"}));
  work.Write("sub/B.GRB", GerberText({"D10", "X0Y0D02", "X2000Y0D01"}));
  work.Write("sub/C.TXT", GerberText({"D10", "X0Y0D03"}));
  work.Write("TOP.GRB", GerberText({"D10", "X0Y0D03"}));
  const SubprocessResult result = Run({"sub/*.GRB"});
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  // A successful run writes nothing to standard output; its messages are read from standard error.
  EXPECT_EQ(result.Stdout, "");
  EXPECT_EQ(Count(result.Stderr, "Konversion beendet."), 2) << result.Stderr;
  EXPECT_FALSE(fs::exists(work.File("sub/C.PS")));
  EXPECT_FALSE(fs::exists(work.File("TOP.PS")));
  for (const char* page : {"sub/A.PS", "sub/B.PS"}) {
    ASSERT_TRUE(fs::exists(work.File(page))) << page;
    const GsResult gs = RenderPostScript(work.File(page), 36);
    EXPECT_TRUE(gs.Clean()) << page << "\n" << gs.Log;
  }
}

TEST_F(PsBatch, HundredsOfFilesAreEachConverted) {
  // The names run from B0 to B299, so one missing page can be told by its index.
  for (int i = 0; i < 300; ++i) work.Write("B" + std::to_string(i) + ".GRB", GerberText({"D10", "X0Y0D03"}));
  const SubprocessResult result = Run({"*.GRB"});
  // Only the first 2000 characters are shown on failure, since 300 conversions write many
  // messages.
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr.substr(0, 2000);
  EXPECT_EQ(Count(result.Stderr, "Konversion beendet."), 300);
  for (int i = 0; i < 300; ++i) EXPECT_TRUE(fs::exists(work.File("B" + std::to_string(i) + ".PS"))) << i;
}

// Each TOOL file gives D10 another size, so the number in the flash line tells which file was
// used. The scale is 2000 units to the inch: 0.100 gives 200, 0.050 gives 100, 0.020 gives 40 and
// 0.030 gives 60.
TEST_F(PsBatch, TheToolFileOfEachBoardOrTheOneNamedByT) {
  // D10 is 0.1" (200 drawing units) in A.TOO, 0.05" in B.TOO, 0.02" in ONE.TOO and
  // 0.03" in the .TLS files; without a TOOL file it is undefined.
  work.Write("A.GRB", GerberText({"D10", "X0Y0D03"}));
  work.Write("B.GRB", GerberText({"D10", "X0Y0D03"}));
  work.Write("A.TOO", "0.100,0.100,C,D10\r\n");
  work.Write("B.TOO", "0.050,0.050,C,D10\r\n");
  work.Write("A.TLS", "0.030,0.030,C,D10\r\n");
  work.Write("B.TLS", "0.030,0.030,C,D10\r\n");
  work.Write("ONE.TOO", "0.020,0.020,C,D10\r\n");
  struct Row {
    std::vector<std::string> switches;
    std::string a, b;  // the flash lines of A.PS and B.PS
  };
  // Without /T each board takes the .TOO file of its own name. A file named by /T goes before it,
  // and "*.TLS" finds the .TLS files. With /O- even a named file is ignored, so D10 stays
  // undefined and is drawn with size 0.
  const std::vector<Row> rows = {
      {{"/O2"}, "  0 0 200 AR", "  0 0 100 AR"},
      {{"/O+"}, "  0 0 200 AR", "  0 0 100 AR"},
      {{"/O2", "/T=ONE.TOO"}, "  0 0 40 AR", "  0 0 40 AR"},
      {{"/O2", "/T=*.TLS"}, "  0 0 60 AR", "  0 0 60 AR"},
      {{"/O-", "/T=ONE.TOO"}, "  0 0 0 AR", "  0 0 0 AR"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args = row.switches;
    // The single-character mask matches just A.GRB and B.GRB. Each row overwrites the pages of the
    // one before, so they are read right after the run.
    args.emplace_back("?.GRB");
    const SubprocessResult result = Run(args);
    std::string label;
    for (const std::string& arg : args) label += arg + " ";
    EXPECT_EQ(result.ExitCode, 0) << label << result.Stderr;
    EXPECT_EQ(LineEndingWith(work.Read("A.PS"), " AR"), row.a) << label;
    EXPECT_EQ(LineEndingWith(work.Read("B.PS"), " AR"), row.b) << label;
  }
}

TEST_F(PsBatch, AnUnreadableToolFileEndsTheRunWithThree) {
  work.Write("A.GRB", GerberText({"D10", "X0Y0D03"}));
  const SubprocessResult result = Run({"/O2", "/T=NONE.TOO", "A.GRB"});
  // An unreadable TOOL file has its own exit code, apart from the 4 of an aborted conversion in
  // the tests below.
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.Stdout, "\nFehler :\nFehler beim Lesen der TOOL-Datei\n");
  // The message is checked in two pieces, the second naming the file. The double space is part of
  // the expected text.
  EXPECT_NE(result.Stderr.find("Fehler beim  Lesen der"), std::string::npos) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Datei NONE.TOO !"), std::string::npos) << result.Stderr;
  // The run must end before an output is created, so no empty page is left behind.
  EXPECT_FALSE(fs::exists(work.File("A.PS")));
}

TEST_F(PsBatch, AMissingPrologIsNamedAndTheConversionAborted) {
  // The fixture has already put the prolog there, so the missing file is made by deleting it.
  fs::remove(install.File("KOVRAN.PSP"));
  work.Write("A.GRB", GerberText({"D10", "X0Y0D03"}));
  const SubprocessResult result = Run({"A.GRB"});
  EXPECT_EQ(result.ExitCode, 4);
  EXPECT_EQ(result.Stdout, "\nFehler :\nKonversion abgebrochen\n");
  // The message must give the full path in the program's directory, not just the bare name, since
  // the run takes place in another directory.
  EXPECT_NE(result.Stderr.find("Datei " + install.File("KOVRAN.PSP") + " nicht gefunden !"),
            std::string::npos)
      << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
}

TEST_F(PsBatch, AFullDiskIsOneMessageAndAnAbortedConversion) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  work.Write("A.GRB", GerberText({"D10", "X0Y0D03"}));
  // Every write to /dev/full fails for lack of space, while opening it succeeds. The link gives it
  // the output's name, so the failure comes during writing and not at creation.
  fs::create_symlink("/dev/full", work.File("A.PS"));
  const SubprocessResult result = Run({"A.GRB"});
  EXPECT_EQ(result.ExitCode, 4);
  EXPECT_EQ(result.Stdout, "\nFehler :\nKonversion abgebrochen\n");
  // Counts all error messages of the run, whatever their text. With the next check this shows that
  // the write error is the only one.
  EXPECT_EQ(Count(result.Stderr, "Fehler: "), 1) << result.Stderr;
  EXPECT_EQ(Count(result.Stderr, "Schreibfehler in Datei A.PS  !"), 1) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
}

TEST_F(PsBatch, AnUnwritableDirectoryIsReportedAndTheConversionAborted) {
  // Permissions bind only an ordinary user: as root the program runs as nobody.
  const bool root = ::geteuid() == 0;
  if (root && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "running as root without setpriv";
  fs::create_directory(work.File("ro"));
  work.Write("ro/A.GRB", GerberText({"D10", "X0Y0D03"}));
  if (root) {
    // Both trees must belong to the user the program will run as, or it could fail on its own
    // files before it reaches the directory under test.
    for (const TempDir* dir : {&install, &work}) {
      for (const auto& entry : fs::recursive_directory_iterator(dir->Path()))
        ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
      // The recursive iterator does not yield its starting directory, so that one is changed
      // separately.
      ASSERT_EQ(::chown(dir->Path().c_str(), 65534, 65534), 0);
    }
  }
  // Comes last, after the board has been written and the owner changed. The owner keeps read and
  // execute, so the board can still be found and opened, but no file can be created beside it.
  fs::permissions(work.File("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  SubprocessRun run;
  run.Program = root ? "/usr/bin/setpriv" : install.File("kovran");
  // The ids must match those given to chown above, since the owner bits of `ro` apply only to its
  // owner.
  if (root) run.Args = {"--reuid=65534", "--regid=65534", "--clear-groups", install.File("kovran")};
  run.Args.emplace_back("ro/A.GRB");
  run.WorkDir = work.Path();
  const SubprocessResult result = RunSubprocess(run);
  EXPECT_EQ(result.ExitCode, 4) << result.Stderr;
  EXPECT_EQ(result.Stdout, "\nFehler :\nKonversion abgebrochen\n");
  EXPECT_NE(result.Stderr.find("Datei ro/A.PS kann nicht angelegt werden !"), std::string::npos)
      << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
  // No partial page may be there either.
  EXPECT_FALSE(fs::exists(work.File("ro/A.PS")));
}

TEST_F(PsBatch, TheShippedExampleConvertsWithoutAQuestionAndRenders) {
  // The copy keeps the shipped files unchanged, as the page is written beside the board.
  CopyShippedExample(work);
  const SubprocessResult result = Run({"/C=examples/EXAMPLE.CFG", "examples/*.GRB"});
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_EQ(result.Stdout, "");
  EXPECT_EQ(Count(result.Stderr, "Konversion beendet."), 1) << result.Stderr;
  // Neither word may appear anywhere, so an undefined D-code or any other complaint fails the
  // example even when the exit code is 0.
  EXPECT_EQ(result.Stderr.find("Fehler"), std::string::npos) << result.Stderr;
  EXPECT_EQ(result.Stderr.find("Warnung"), std::string::npos) << result.Stderr;

  const std::string page = work.Read("examples/BOARD.PS");
  // The CR LF is part of the search, so a name counts only as the last word of a line, where it is
  // called, and not where it merely occurs inside one.
  for (const char* primitive : {" lin", " AR", " AQ", " AO", " OV", " fbox", " lcirc"})
    EXPECT_NE(page.find(std::string(primitive) + "\r\n"), std::string::npos) << primitive;
  EXPECT_EQ(Count(page, " 8 82 "), 1) << "one thermal";
  const GsResult gs = RenderPostScript(work.File("examples/BOARD.PS"), 100);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  // The board (61 × 40.6 mm) is centred on A4 landscape at "111 77 tra".
  const MmBox board = gs.Page.DarkBox();
  // Position and size are measured on the rendered page in millimetres, with half a millimetre
  // allowed for the drawn edges.
  EXPECT_NEAR(board.X0, 111.0, 0.5);
  EXPECT_NEAR(board.Y0, 77.0, 0.5);
  EXPECT_NEAR(board.Width(), 61.0, 0.5);
  EXPECT_NEAR(board.Height(), 40.6, 0.5);
}

// Calls the converter directly, because only a UI object in this process can record questions that
// the separate program would not reveal.
TEST_F(PsBatch, TheShippedExampleAsksNothing) {
  // The same conversion in this process, with every question recorded.
  ResetSettingsAndGlobals();
  const std::string config = SourceFile("examples/EXAMPLE.CFG");
  // Must hold before the copy below, which writes config.size() bytes into a record of fixed size.
  ASSERT_EQ(config.size(), TSettings::kRecordSize);
  TSettings::Record record{};
  std::copy(config.begin(), config.end(), record.begin());
  // Settings and BatchMode are globals that the converter reads, so they must be set before it is
  // constructed.
  Settings = TSettings::Decode(record);
  BatchMode = true;
  // The fixture's install directory holds the prolog, which the converter looks for in the program
  // directory.
  SetProgramDir(install.Path());
  work.Write("BOARD.GRB", SourceFile("examples/BOARD.GRB"));
  work.Write("BOARD.TOO", SourceFile("examples/BOARD.TOO"));
  {
    // The block ends the lives of the UI and the converter before the globals are reset below.
    ScriptedUI ui;
    TPsConverter ps(kConvertTitle, work.File("BOARD.GRB"), PsOutput::Page());
    ps.Convert();
    EXPECT_FALSE(ps.Aborted());
    // Every D-code in use was found, so there was no reason to show a list of undefined ones; the
    // empty records below confirm it.
    EXPECT_TRUE(ps.Tables().AllDefined);
    EXPECT_TRUE(ui.UsedListTitles.empty());
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(ui.FileChoices.empty());
  }
  // The program directory and the settings outlive this test in the process, so they are put back
  // for the tests that follow.
  SetProgramDir("");
  ResetSettingsAndGlobals();
}

}  // namespace
}  // namespace kovran::test

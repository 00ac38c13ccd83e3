// The conversion driver: where the aperture table comes from, the used D-code list,
// the merge, and when and how the table file is written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "apertures/aperture_table.h"
#include "engine_fixture.h"
#include "gerber/conversion_driver.h"
#include "settings/program_exit.h"
#include "settings/settings.h"

namespace kovran::test {
namespace {

/// The used D-code list as a user who sets D-code n to `size` and ends with `command`.
std::function<UsedListResult(TApertureTable&)> EditSize(long n, double size, std::uint16_t command) {
  // Captures by value, because the returned function runs long after the arguments are gone. If
  // D-code n is not in the list, nothing is changed, but the list still ends with the given
  // command.
  return [=](TApertureTable& used) {
    std::size_t index = 0;
    if (used.Search(ApertureName(n), index)) {
      TAperture rec = used.Get(index);
      rec.SizeX = size;
      used.Set(index, rec);
    }
    return UsedListResult{command, true};
  };
}

// The directory iterator gives names in no fixed order; sorting them lets a test compare the
// joined names with one string.
std::vector<std::string> DirectoryNames(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Overwrite(const std::string& name) { return "Datei " + name + " überschreiben ?"; }

namespace fs = std::filesystem;

class RunConversion : public EngineTest {};

TEST_F(RunConversion, BatchModeWithEveryDCodeDefinedAsksNothing) {
  BatchMode = true;
  // The bytes are taken before the run, so the later comparison shows any rewrite that changes the
  // content.
  const std::string table = dir_.Read("KOVRAN.COD");
  auto converter = Convert({"D10", "X1Y1D03"});
  EXPECT_FALSE(converter->Aborted());
  EXPECT_TRUE(ui_.UsedListTitles.empty());
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(dir_.Read("KOVRAN.COD"), table);
  EXPECT_EQ(Joined(Primitives(*converter)), "FlashRound(1, 1, 1)");
}

TEST_F(RunConversion, BatchModeWithAnUndefinedDCodeShowsTheListButSavesNothing) {
  BatchMode = true;
  const std::string table = dir_.Read("KOVRAN.COD");
  // The table ends at D19, so D20 is undefined, and that brings up the list even in batch mode.
  ui_.OnUsedList = EditSize(20, 3.0, cmOK);
  auto converter = Convert({"D20", "X1Y1D03"});
  ASSERT_EQ(ui_.UsedListTitles.size(), 1u);
  EXPECT_EQ(ui_.UsedListTitles[0], " Verwendete D-Codes ");
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(dir_.Read("KOVRAN.COD"), table);
  // The size typed into the list is drawn although it is not saved: the merge changes the table in
  // memory, the file keeps its bytes.
  EXPECT_EQ(Joined(Primitives(*converter)), "FlashRound(1, 1, 3)");
  TAperture merged;
  EXPECT_TRUE(converter->Tables().Apertures->FindDCode(20, merged));
  EXPECT_EQ(merged.SizeX, 3.0);
}

TEST_F(RunConversion, InteractiveListClosedWithoutChangesKeepsTheFile) {
  const std::string table = dir_.Read("KOVRAN.COD");
  auto converter = Convert({"D10", "X1Y1D03"});
  EXPECT_EQ(ui_.UsedListTitles.size(), 1u);
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(dir_.Read("KOVRAN.COD"), table);
}

TEST_F(RunConversion, AChangedSizeWithOkAndJaRewritesTheTableWithTheMergedRecords) {
  ui_.OnUsedList = EditSize(10, 1.5, cmOK);
  // Answers the one question this run asks, whether to overwrite the table.
  ui_.Answers = {cmYes};
  auto converter = Convert({"D10", "X1Y1D03", "D20"});
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text, Overwrite(dir_.File("KOVRAN.COD")));
  EXPECT_EQ(ui_.Messages[0].Kind, MessageKind::Warning);
  EXPECT_EQ(ui_.Messages[0].Buttons, unsigned{mbYes | mbCancel});
  const std::vector<TAperture> saved = ReadTable();
  std::vector<std::string> lines;
  for (const TAperture& rec : saved) lines.push_back(rec.NameText() + " " + std::to_string(rec.SizeX));
  // All ten old records survive, not just the used D10. D20 is used by the board but undefined, so
  // the merge adds it with size 0, since the edit touched D10 alone.
  EXPECT_EQ(Joined(lines),
            "D10 1.500000 | D11 2.000000 | D12 2.000000 | D13 3.000000 | D14 4.000000 | D15 5.000000 | "
            "D16 6.000000 | D17 7.000000 | D18 8.000000 | D19 0.000000 | D20 0.000000");
  EXPECT_EQ(Joined(Primitives(*converter)), "FlashRound(1, 1, 1.5)");
  // Written beside the file and renamed over it: nothing else is left behind.
  EXPECT_EQ(Joined(DirectoryNames(dir_.Path())), "BOARD.GRB | KOVRAN.COD");
}

TEST_F(RunConversion, AnswersOtherThanJaOrAbbruchInTheListKeepTheFileButDrawTheEdit) {
  struct SaveCase {
    std::uint16_t listEnd;
    std::uint16_t overwriteAnswer;
    std::size_t messages;
  };
  // With OK the overwrite question comes and is refused, which makes one message. With Abbruch in
  // the list no question comes at all, so the cmYes waiting there is never asked for.
  for (const SaveCase& c : {SaveCase{cmOK, cmCancel, 1}, SaveCase{cmCancel, cmYes, 0}}) {
    const std::string table = dir_.Read("KOVRAN.COD");
    ui_.OnUsedList = EditSize(10, 1.5, c.listEnd);
    // Assigned rather than appended, so an answer left over from one case cannot serve the next.
    ui_.Answers = {c.overwriteAnswer};
    ui_.Messages.clear();
    auto converter = Convert({"D10", "X1Y1D03"});
    EXPECT_EQ(ui_.Messages.size(), c.messages) << "list ended with " << c.listEnd;
    EXPECT_EQ(dir_.Read("KOVRAN.COD"), table) << "list ended with " << c.listEnd;
    EXPECT_EQ(Joined(Primitives(*converter)), "FlashRound(1, 1, 1.5)") << "list ended with " << c.listEnd;
  }
}

TEST_F(RunConversion, AMissingTableMakesEveryDCodeUndefinedWithoutAMessage) {
  std::filesystem::remove(dir_.File("KOVRAN.COD"));
  BatchMode = true;
  auto converter = Convert({"D10", "X1Y1D03"});
  EXPECT_FALSE(converter->Tables().AllDefined);
  EXPECT_EQ(ui_.UsedListTitles.size(), 1u);  // shown in batch mode, since D10 is undefined
  EXPECT_TRUE(ui_.Messages.empty());
  // The undefined D10 is still flashed, with size 0, since the list was closed without an edit.
  EXPECT_EQ(Joined(Primitives(*converter)), "FlashRound(1, 1, 0)");

  // Interactively an edit is saved without a question: there is no file to overwrite.
  BatchMode = false;
  // The batch run saved nothing, so the table file is still missing when this second conversion
  // starts.
  ui_.OnUsedList = EditSize(10, 0.5, cmOK);
  converter = Convert({"D10", "X1Y1D03"});
  EXPECT_TRUE(ui_.Messages.empty());
  const std::vector<TAperture> saved = ReadTable();
  // Only D10 is saved, as there were no older records to merge with. The assertion also guards the
  // access to saved[0].
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].SizeX, 0.5);
}

TEST_F(RunConversion, AnApertureFileNameWithADirectoryIsNotMovedToTheProgramDirectory) {
  std::filesystem::create_directory(dir_.File("tables"));
  // D10 is a 0.25 square here but a round of 1 in KOVRAN.COD, so the flash shows which table was
  // read.
  WriteTable({Aperture(10, 0.25, ApertureShape::Square)}, "tables/OWN.COD");
  Settings.ApertureFileName = dir_.File("tables/OWN.COD");
  auto converter = Convert({"D10", "X1Y1D03"});
  EXPECT_EQ(Joined(Primitives(*converter)), "FlashSquare(1, 1, 0.25)");
}

// A failed write must not cost the user the table: the old file stays whole.
TEST_F(RunConversion, ATableThatCannotBeWrittenLeavesTheOldFileWholeAndIsReported) {
  const std::string table = dir_.Read("KOVRAN.COD");
  ui_.OnUsedList = EditSize(10, 1.5, cmOK);
  ui_.Answers = {cmYes};
  // Built before the limit is lowered, so that the limit covers RunConversion alone.
  auto converter = Converter({"D10", "X1Y1D03"});
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Only the soft limit is lowered; the hard one stays, so the process may raise it again without
  // privileges.
  rlimit small = old;
  small.rlim_cur = 100;  // bytes: fewer than the table's 10 records of 27
  // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with an
  // error that the code under test can report.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ConversionDriver(*converter).RunConversion();
  // Restored before the checks, because the limit holds for every file the process writes,
  // including test output sent to a file.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(dir_.Read("KOVRAN.COD"), table);
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_EQ(ui_.Messages[1].Text, "Schreibfehler in Datei " + dir_.File("KOVRAN.COD") + "  !");
  EXPECT_EQ(ui_.Messages[1].Kind, MessageKind::Error);
  // A partly written new table must not stay behind beside the old one.
  EXPECT_EQ(Joined(DirectoryNames(dir_.Path())), "BOARD.GRB | KOVRAN.COD");
  EXPECT_FALSE(converter->Aborted());  // the conversion itself goes on with the edited table
}

TEST_F(RunConversion, ARewrittenTableKeepsItsHardLinkOwnerAndMode) {
  struct Row {
    std::string name;
    bool hardLink;
    uid_t owner;  // 0: as created
  };
  std::vector<Row> rows = {{"a hard link", true, 0}};
  // Giving a file to another owner needs root, so this row is left out for ordinary users. The
  // group becomes 1235, one more than the owner, so that mixing up the two would show.
  if (::geteuid() == 0) rows.push_back({"another owner and group", false, 1234});
  const std::string table = dir_.Read("KOVRAN.COD");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Removing the file first gives each row a new one; writing over the old file would carry over
    // its links, owner and mode.
    fs::remove(dir_.File("KOVRAN.COD"));
    dir_.Write("KOVRAN.COD", table);
    // The second link lies in a directory of its own, so the check of the names in dir_ at the end
    // holds for both rows. Hard links work only within one file system, so both directories must
    // be on the same one.
    TempDir elsewhere;
    if (row.hardLink) fs::create_hard_link(dir_.File("KOVRAN.COD"), elsewhere.File("LINK.COD"));
    if (row.owner != 0) {
      ASSERT_EQ(::chown(dir_.File("KOVRAN.COD").c_str(), row.owner, row.owner + 1), 0);
    }
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a replacement
    // with default permissions would show.
    ASSERT_EQ(::chmod(dir_.File("KOVRAN.COD").c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(dir_.File("KOVRAN.COD").c_str(), &before), 0);
    ui_.OnUsedList = EditSize(10, 1.5, cmOK);
    ui_.Answers = {cmYes};
    auto converter = Convert({"D10", "X1Y1D03"});
    struct stat after {};
    ASSERT_EQ(::stat(dir_.File("KOVRAN.COD").c_str(), &after), 0);
    ASSERT_FALSE(ReadTable().empty());
    EXPECT_EQ(ReadTable()[0].SizeX, 1.5);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The count is 2 in the hard link row. Renaming a new file over the name would bring it down
    // to 1 and leave LINK.COD with the old table.
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    if (row.hardLink) {
      EXPECT_EQ(elsewhere.Read("LINK.COD"), dir_.Read("KOVRAN.COD"));
    }
    EXPECT_EQ(Joined(DirectoryNames(dir_.Path())), "BOARD.GRB | KOVRAN.COD");
  }
}

class ToolTable : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Set after the base SetUp, so that nothing done there can override it. With this format the
    // conversion looks for a TOOL file before it falls back on the own table.
    Settings.ToolFormat = 1;
  }
};

TEST_F(ToolTable, InteractivelyTheUserChoosesTheToolFileAndCancellingUsesTheOwnTable) {
  // No file is chosen here, which stands for cancelling the dialog. The wildcard offered is the
  // board's own name with the TOOL extension.
  auto converter = Convert({"D10", "X1Y1D03"});
  ASSERT_EQ(ui_.FileChoices.size(), 1u);
  EXPECT_EQ(ui_.FileChoices[0].Wildcard, dir_.File("BOARD.TOO"));
  EXPECT_EQ(ui_.FileChoices[0].Title, " Name der TOOL-Datei");
  EXPECT_EQ(ui_.FileChoices[0].HistoryList, 5);
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(Joined(Primitives(*converter)), "FlashRound(1, 1, 1)");
}

TEST_F(ToolTable, AChosenToolFileIsConvertedIntoTheTemporaryTableWhichTakesTheEdits) {
  const std::string tool = " 0.100, 0.100,  C,  D10\r\n";
  dir_.Write("BOARD.TOO", tool);
  ui_.ChosenFiles = {dir_.File("BOARD.TOO")};
  ui_.OnUsedList = EditSize(10, 0.5, cmOK);
  ui_.Answers = {cmYes};
  auto converter = Convert({"D10", "X1Y1D03"});
  const std::string temp = dir_.File("$KV-TEMP.COD");
  ASSERT_EQ(ui_.Messages.size(), 1u);
  // The question comes even though this run has just made the table: the file exists by the time
  // the edit is saved.
  EXPECT_EQ(ui_.Messages[0].Text, Overwrite(temp));
  EXPECT_EQ(Joined(Primitives(*converter)), "FlashRound(1, 1, 0.5)");
  const std::vector<TAperture> saved = ReadTable("$KV-TEMP.COD");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].SizeX, 0.5);
  EXPECT_EQ(dir_.Read("BOARD.TOO"), tool);
  EXPECT_EQ(ReadTable().size(), 10u);  // the own table is not touched
  EXPECT_EQ(Joined(DirectoryNames(dir_.Path())), "$KV-TEMP.COD | BOARD.GRB | BOARD.TOO | KOVRAN.COD");
}

TEST_F(ToolTable, EditsAreNeverSavedThroughALinkPlantedAsTheTemporaryTable) {
  dir_.Write("BOARD.TOO", " 0.100, 0.100,  C,  D10\r\n");
  dir_.Write("VICTIM", "keep me");
  const std::string temp = dir_.File("$KV-TEMP.COD");
  ui_.ChosenFiles = {dir_.File("BOARD.TOO")};
  // The link appears while the list is shown, after the table was converted and loaded.
  ui_.OnUsedList = [&](TApertureTable& used) {
    // The converted table already stands under this name and must go first, since create_symlink
    // fails on an existing name.
    std::filesystem::remove(temp);
    std::filesystem::create_symlink(dir_.File("VICTIM"), temp);
    return EditSize(10, 0.5, cmOK)(used);
  };
  ui_.Answers = {cmYes};
  auto converter = Convert({"D10", "X1Y1D03"});
  // The write error is the only message: the overwrite question does not come, and the cmYes goes
  // unused.
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text, "Schreibfehler in Datei " + temp + "  !");
  EXPECT_EQ(dir_.Read("VICTIM"), "keep me");
  // The link is neither followed nor replaced.
  EXPECT_TRUE(std::filesystem::is_symlink(temp));
  EXPECT_EQ(Joined(Primitives(*converter)), "FlashRound(1, 1, 0.5)");  // the edit is drawn
}

TEST_F(ToolTable, AFailedConversionLeavesTheTemporaryTableAndNoOtherFile) {
  dir_.Write("BAD.TOO", "no apertures here\r\n");
  // The old content is not a valid table, but it only has to come through byte for byte: a TOOL
  // file without apertures must not replace it.
  dir_.Write("$KV-TEMP.COD", "earlier table");
  ui_.ChosenFiles = {dir_.File("BAD.TOO")};
  Convert({"D10", "X1Y1D03"});
  EXPECT_EQ(dir_.Read("$KV-TEMP.COD"), "earlier table");
  EXPECT_EQ(Joined(DirectoryNames(dir_.Path())), "$KV-TEMP.COD | BAD.TOO | BOARD.GRB | KOVRAN.COD");
}

TEST_F(ToolTable, AToolFileThatCannotBeReadIsReportedAndTheOwnTableUsedInteractively) {
  dir_.Write("BAD.TOO", "no apertures here\r\n");
  ui_.ChosenFiles = {dir_.File("BAD.TOO")};
  auto converter = Convert({"D10", "X1Y1D03"});
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text, "Fehler beim  Lesen der\rDatei " + dir_.File("BAD.TOO") + " !");
  EXPECT_EQ(ui_.Messages[0].Kind, MessageKind::Error);
  EXPECT_FALSE(converter->Aborted());
  // Size 1 is D10 of the own table, so the run went on with that table after the error.
  EXPECT_EQ(Joined(Primitives(*converter)), "FlashRound(1, 1, 1)");
}

// In batch mode the /T name gives the extension, and without wildcards the whole name.
// The TOOL files are missing, so the run ends with exit code 3 naming the file tried.
TEST_F(ToolTable, BatchModeFindsTheToolFileByTheSlashTRulesAndEndsWithCodeThreeWhenUnreadable) {
  struct ToolCase {
    std::string toolFileName;
    std::string toolExt;
    std::string expected;  // the TOOL file tried; "@" stands for the Gerber file's directory
  };
  // An empty name gives the board's name with ToolExt. A name with * or ? gives only its
  // extension, and its directory is dropped: "/elsewhere/B?ARD.TOL" becomes BOARD.TOL beside the
  // board, and "*" leaves no extension at all. A name without wildcards is used as it stands, even
  // with a trailing dot.
  const ToolCase cases[] = {
      {"", ".TOO", "@/BOARD.TOO"},
      {"", ".ABC", "@/BOARD.ABC"},
      {"*.TOL", ".TOO", "@/BOARD.TOL"},
      {"/elsewhere/*.TOL", ".TOO", "@/BOARD.TOL"},
      {"/elsewhere/B?ARD.TOL", ".TOO", "@/BOARD.TOL"},
      {"*", ".TOO", "@/BOARD"},
      {"/elsewhere/ONE.TOL", ".TOO", "/elsewhere/ONE.TOL"},
      {"ONE", ".TOO", "ONE"},
      {"sub/ONE.", ".TOO", "sub/ONE."},
  };
  BatchMode = true;
  for (const ToolCase& c : cases) {
    ToolFileName = c.toolFileName;
    Settings.ToolExt = c.toolExt;
    ExitMessage.clear();
    ui_.Messages.clear();
    auto converter = Converter({"D10", "X1Y1D03"});
    // Stays -1 if Convert returns normally, so a run that does not end the program fails the check
    // for 3.
    int code = -1;
    try {
      converter->Convert();
    } catch (const ProgramExit& exit) {
      code = exit.Code;
    }
    std::string expected = c.expected;
    // Replaces just the "@", so "@/BOARD.TOO" keeps its slash after the directory.
    if (expected[0] == '@') expected = dir_.Path() + expected.substr(1);
    EXPECT_EQ(code, 3) << "/T=" << c.toolFileName;
    EXPECT_EQ(ExitMessage, "Fehler beim Lesen der TOOL-Datei") << "/T=" << c.toolFileName;
    ASSERT_EQ(ui_.Messages.size(), 1u) << "/T=" << c.toolFileName;
    EXPECT_EQ(ui_.Messages[0].Text, "Fehler beim  Lesen der\rDatei " + expected + " !")
        << "/T=" << c.toolFileName;
    // The exit comes before any drawing pass, so not even a SelectLayer is recorded.
    EXPECT_TRUE(converter->Calls.empty());
  }
  EXPECT_EQ(ToolFileName, "sub/ONE.");  // the rule never changes the global
  EXPECT_TRUE(ui_.FileChoices.empty());
}

// The conversion ends a batch run as its options say when it starts, whatever the
// global says afterwards.
TEST_F(ToolTable, AnUnreadableToolFileEndsTheRunOnlyWhenTheConversionStartedInBatchMode) {
  dir_.Write("BOARD.TOO", "no apertures here\r\n");
  for (const bool batchAtStart : {true, false}) {
    BatchMode = batchAtStart;
    ui_.ChosenFiles = {dir_.File("BOARD.TOO")};
    ui_.Messages.clear();
    auto converter = Converter({"D10", "X1Y1D03"});
    // Flipped between building the converter and running it: the result must follow the value at
    // building, not the one in force during Convert.
    BatchMode = !batchAtStart;
    int code = -1;
    try {
      converter->Convert();
    } catch (const ProgramExit& exit) {
      code = exit.Code;
    }
    EXPECT_EQ(code, batchAtStart ? 3 : -1) << "batch at start " << batchAtStart;
    EXPECT_EQ(ui_.Messages.size(), 1u) << "batch at start " << batchAtStart;
    // The batch run ends before it draws. The interactive one reports the same error and goes on
    // with D10 from the own table.
    EXPECT_EQ(Joined(Primitives(*converter)), batchAtStart ? "" : "FlashRound(1, 1, 1)")
        << "batch at start " << batchAtStart;
  }
}

TEST_F(ToolTable, BatchModeWithOneNamedToolFileUsesItForEveryGerberFile) {
  BatchMode = true;
  // The TOOL sizes are inches, height first: 0.200 * 25.4 = 5.08 becomes the X size and 0.100 *
  // 25.4 = 2.54 the Y size.
  dir_.Write("ALL.TOL", " 0.100, 0.200,  R,  D10\r\n");
  ToolFileName = dir_.File("ALL.TOL");
  // Neither board is called ALL, so the table can come only from the name in ToolFileName, not
  // from the board's own name.
  for (const char* board : {"ONE.GRB", "TWO.GRB"}) {
    RecordingConverter converter(WriteGerber(GerberText({"D10", "X1Y1D03"}), board));
    converter.Convert();
    EXPECT_EQ(Joined(Primitives(converter)), "FlashRectangle(1, 1, 5.08, 2.54)") << board;
  }
  EXPECT_TRUE(ui_.Messages.empty());
}

}  // namespace
}  // namespace kovran::test

// The convert command: the writer of the output kind, the interactive road, and the
// batch loop over every file of the mask.
#include "shell/convert_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "gerber/converter.h"
#include "platform/os/dos_files.h"
#include "settings/program_exit.h"
#include "settings/settings.h"
#include "shell_fixture.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/scripted_ui.h"
#include "writers/bld_converter.h"
#include "writers/dxf_converter.h"
#include "writers/gbr_converter.h"
#include "writers/ps_converter.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

// Runs the conversion commands on real files in a temporary directory and judges them by the files
// written, the exit code and what a scripted user interface recorded. A test writes its inputs to
// work, then either queues the user's answers in ui for the interactive road or sets BatchMode and
// BatchFileArguments for the batch road, and only then calls the command. Those batch variables,
// Settings and ExitMessage are globals shared with the command, so a value left by one run is
// still there for the next run in the same test.
class ConvertCommandTest : public ShellTest {
 protected:
  // The table defines D10 alone: a file that uses D10 finds its aperture, while D11 is undefined,
  // which the test with the vanishing file relies on to get the list of used D-codes opened.
  ConvertCommandTest() {
    programDir.Write("KOVRAN.PSP", "/bd { bind def } bind def\r\n");
    programDir.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 1.0, ApertureShape::Round)}));
  }

  /// Exit code of BatchConvert, which must end the program.
  int RunBatch() {
    // BatchConvert hands over its result by throwing ProgramExit, so the exit code can only be
    // read from the exception.
    try {
      BatchConvert();
    } catch (const ProgramExit& end) {
      return end.Code;
    }
    // ADD_FAILURE records the error and goes on, as a fatal assertion cannot be used in a function
    // that returns a value. The -1 that follows matches neither exit code the tests expect, 0 or
    // 4.
    ADD_FAILURE() << "BatchConvert returned";
    return -1;
  }

  TempDir work;
  // No test passes this object to a command; it only has to exist while one runs. It plays back
  // the queued answers and keeps the windows, prompts and messages for the checks afterwards.
  ScriptedUI ui;
};

// Kinds 0, 1 and 2 give the PostScript, DXF and BLD writers, and a kind outside them, here 7,
// falls back to PostScript. The last argument arrives as PanelMode in the PostScript writer.
TEST_F(ConvertCommandTest, TheOutputKindChoosesTheWriter) {
  work.Write("B.GRB", "D10*X0Y0D03*\r\n");
  const std::string name = work.File("B.GRB");
  auto ps = NewConverter(0, kConvertTitle, name, true);
  // Fatal, because the next line dereferences the result of the same cast.
  ASSERT_NE(dynamic_cast<TPsConverter*>(ps.get()), nullptr);
  EXPECT_TRUE(dynamic_cast<TPsConverter*>(ps.get())->PanelMode);
  // The temporary converter lives until the end of the whole statement, so the raw pointer is
  // still valid while the cast looks at it.
  EXPECT_NE(dynamic_cast<TDxfConverter*>(NewConverter(1, kConvertTitle, name, true).get()), nullptr);
  EXPECT_NE(dynamic_cast<TBldConverter*>(NewConverter(2, kConvertTitle, name, false).get()), nullptr);
  auto other = NewConverter(7, kConvertTitle, name, false);
  ASSERT_NE(dynamic_cast<TPsConverter*>(other.get()), nullptr);
  EXPECT_FALSE(dynamic_cast<TPsConverter*>(other.get())->PanelMode);
  // No conversion has been started here, so the window must already come from creating the
  // converters.
  ASSERT_FALSE(ui.Windows.empty());
  EXPECT_EQ(ui.Windows.back()->Title, " Konvertiere Gerber-Daten ");
}

TEST_F(ConvertCommandTest, InteractivelyTheChosenFileIsConvertedAndTheWindowWaits) {
  work.Write("B.GRB", "D10*X0Y0D03*\r\n");
  // One name for two commands: the first call uses it up, and the second finds no answer left,
  // which stands for a cancelled choice.
  ui.ChosenFiles = {work.File("B.GRB")};
  ConvertCommand(false);
  ASSERT_EQ(ui.FileChoices.size(), 1u);
  EXPECT_EQ(ui.FileChoices[0].Wildcard, "*.GRB");
  EXPECT_EQ(ui.FileChoices[0].Title, "Wähle Gerber-Datei");
  EXPECT_EQ(ui.FileChoices[0].HistoryList, 2);
  ASSERT_EQ(ui.Windows.size(), 1u);
  // Exactly one wait, so the user can read the result before the window closes; the batch test
  // below expects none.
  EXPECT_EQ(ui.Windows[0]->WaitForOkCalls, 1);
  EXPECT_TRUE(ui.Windows[0]->Closed);

  // Cancelled: nothing is converted.
  ConvertCommand(false);
  EXPECT_EQ(ui.Windows.size(), 1u);
}

TEST_F(ConvertCommandTest, TheGerberXCommandConvertsTheChosenFileToExtendedGerber) {
  Settings.OutputKind = 1;  // DXF in the settings: the command writes extended Gerber all the same
  // Copied after OutputKind was set to 1, so the comparison at the end also shows that the command
  // did not leave another output kind behind in the settings.
  const TSettings before = Settings;
  work.Write("B.GRB", "D10*X0Y0D03*\r\n");
  ui.ChosenFiles = {work.File("B.GRB")};
  ui.OutputNames = {work.File("B.GBR")};
  ConvertToCommand(ExtraOutput::ExtendedGerber);
  ASSERT_EQ(ui.FileChoices.size(), 1u);
  EXPECT_EQ(ui.FileChoices[0].Title, "Wähle Gerber-Datei");
  ASSERT_EQ(ui.Prompts.size(), 1u);
  EXPECT_EQ(ui.Prompts[0].Proposed, work.File("B.GBR"));
  EXPECT_EQ(ui.Prompts[0].DefaultExt, ".GBR");
  ASSERT_EQ(ui.Windows.size(), 1u);
  EXPECT_EQ(ui.Windows[0]->WaitForOkCalls, 1);
  // M02 is the end-of-file command of Gerber, so finding it last shows the output was written
  // through to its end and not merely created.
  EXPECT_TRUE(ReadFile(work.File("B.GBR")).ends_with("M02*\r\n"));
  EXPECT_FALSE(fs::exists(work.File("B.DXF")));
  EXPECT_EQ(Settings.Encode(), before.Encode());
  EXPECT_NE(dynamic_cast<TGbrConverter*>(
                NewConverterFor(ExtraOutput::ExtendedGerber, kConvertTitle, work.File("B.GRB")).get()),
            nullptr);
  // With no extra output requested the kind comes from Settings, where it is still 1, hence the
  // DXF writer.
  EXPECT_NE(dynamic_cast<TDxfConverter*>(
                NewConverterFor(ExtraOutput::None, kConvertTitle, work.File("B.GRB")).get()),
            nullptr);
}

TEST_F(ConvertCommandTest, AChosenFileThatVanishedIsReportedAndNothingIsWritten) {
  ui.ChosenFiles = {work.File("WEG.GRB")};  // chosen, then deleted before the conversion
  ConvertCommand(false);
  ASSERT_EQ(ui.Windows.size(), 1u);
  EXPECT_EQ(ui.Windows[0]->WaitForOkCalls, 1);
  const std::vector<std::string> texts = ui.MessageTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts[0].find("WEG.GRB"), std::string::npos) << texts[0];
  // The missing input is noticed before an output name is asked for, so the user is not prompted
  // in vain.
  EXPECT_TRUE(ui.Prompts.empty());
  EXPECT_FALSE(std::filesystem::exists(work.File("WEG.PS")));
}

TEST_F(ConvertCommandTest, BatchConvertsEveryMatchingFileInDirectoryOrderAndEndsWithZero) {
  BatchMode = true;
  const std::vector<std::string> names = {"A.GRB", "b.grb", "C.GRB"};
  for (const std::string& name : names) work.Write(name, "D10*X0Y0D03*X100Y100D03*\r\n");
  // Three entries the mask must pass over: another extension, a name with a leading dot, and a
  // directory whose name would fit. The lower-case b.grb above must be found all the same.
  work.Write("D.TXT", "D10*");
  work.Write(".E.GRB", "D10*");
  fs::create_directory(work.File("F.GRB"));
  std::vector<std::string> order;
  // The order of directory entries depends on the file system, so the expected order is taken from
  // FindFiles and not assumed to be alphabetical.
  for (const DirEntry& entry : FindFiles(work.File("*.GRB"), 0)) order.push_back(entry.Name);
  ASSERT_EQ(order.size(), 3u);

  BatchFileArguments = {work.File("*.GRB")};
  EXPECT_EQ(RunBatch(), 0);
  // After the run only the directory part of the mask is left, with its closing slash.
  EXPECT_EQ(BatchFileMask, work.Path() + "/");
  ASSERT_EQ(ui.Windows.size(), 3u);
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_TRUE(ScriptedUI::RowText(*ui.Windows[i], 2).find(order[i]) != std::string::npos)
        << i << ": " << ScriptedUI::RowText(*ui.Windows[i], 2);
    EXPECT_EQ(ui.Windows[i]->WaitForOkCalls, 0);
    // The output keeps the spelling of the base name and changes the extension only: b.grb becomes
    // b.PS.
    const SplitName parts = FSplit(order[i]);
    EXPECT_TRUE(fs::exists(work.File(parts.Name + ".PS"))) << order[i];
  }
  EXPECT_FALSE(fs::exists(work.File("D.PS")));
  EXPECT_TRUE(ui.Messages.empty());
}

// The DXF writer names its layers upper-cased; the settings keep the names so after
// the run, and a template that cannot be read leaves them as they were.
TEST_F(ConvertCommandTest, ADxfRunLeavesTheLayerNamesUpperCasedInTheSettings) {
  struct Case {
    const char* Name;
    bool Template;
    const char* Trace;
    const char* Pad;
  };
  for (const Case& c :
       {Case{"with template", true, "UNTEN", "AUGEN"}, Case{"without", false, "unten", "augen"}}) {
    SCOPED_TRACE(c.Name);
    // The first case leaves upper-cased names in the global Settings. The reset has to come before
    // the assignments below, or it would wipe them out.
    ResetSettingsAndGlobals();
    BatchMode = true;
    Settings.OutputKind = 1;
    Settings.DxfTraceLayer = "unten";
    Settings.DxfPadLayer = "augen";
    if (c.Template) {
      programDir.Write("KOVRAN.DXP", "&NUM_EBENEN\r\n&EBENENZUORDNUNG\r\n");
    } else {
      // The template written by the first case is still in programDir and would be read again.
      fs::remove(programDir.File("KOVRAN.DXP"));
    }
    work.Write("B.GRB", "D10*X0Y0D03*\r\n");
    BatchFileArguments = {work.File("B.GRB")};
    // The exit code is ignored on purpose of the check: only the layer names matter here, though
    // RunBatch still fails the test if the program does not end.
    RunBatch();
    EXPECT_EQ(Settings.DxfTraceLayer.Str(), c.Trace);
    EXPECT_EQ(Settings.DxfPadLayer.Str(), c.Pad);
  }
}

TEST_F(ConvertCommandTest, AFileGoneBeforeItsTurnIsReportedTheRunGoesOnAndEndsWithFour) {
  BatchMode = true;
  for (const char* name : {"A.GRB", "B.GRB", "C.GRB"}) work.Write(name, "D10*X0Y0D03*\r\n");
  std::vector<std::string> order;
  for (const DirEntry& entry : FindFiles(work.File("*.GRB"), 0)) order.push_back(entry.Name);
  ASSERT_EQ(order.size(), 3u);
  // The first file uses an undefined D-code; while its list of used D-codes is open,
  // the second file disappears.
  work.Write(order[0], "D11*X0Y0D03*\r\n");
  // Called in the middle of the first conversion, when the list of files is already made. The
  // second file is therefore still due but gone when its turn comes. The default result lets the
  // first file be converted.
  ui.OnUsedList = [&](TApertureTable&) {
    fs::remove(work.File(order[1]));
    return UsedListResult{};
  };
  BatchFileArguments = {work.File("*.GRB")};
  EXPECT_EQ(RunBatch(), 4);  // the file that is gone is not converted
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Datei " + work.File(order[1]) + " nicht gefunden !");
  // The missing file gets its window too, so the count stays at three although only two outputs
  // appear.
  EXPECT_EQ(ui.Windows.size(), 3u);
  EXPECT_EQ(ExitMessage, "Konversion abgebrochen");
  EXPECT_TRUE(fs::exists(work.File(FSplit(order[0]).Name + ".PS")));
  EXPECT_FALSE(fs::exists(work.File(FSplit(order[1]).Name + ".PS")));
  EXPECT_TRUE(fs::exists(work.File(FSplit(order[2]).Name + ".PS")));
}

TEST_F(ConvertCommandTest, SeveralArgumentsAreConvertedInTheirOrderEachFileOnce) {
  BatchMode = true;
  for (const char* name : {"A.GRB", "B.GRB", "C.GRB"}) work.Write(name, "D10*X0Y0D03*\r\n");
  fs::create_directory(work.File("sub"));
  work.Write("sub/D.GRB", "D10*X0Y0D03*\r\n");
  std::vector<std::string> maskOrder;
  for (const DirEntry& entry : FindFiles(work.File("*.GRB"), 0)) maskOrder.push_back(work.File(entry.Name));
  ASSERT_EQ(maskOrder.size(), 3u);

  struct Row {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::string> expected;
  };
  // Leads through sub and back to B.GRB, so it differs as text but names the same file; comparing
  // the bare strings would convert it twice.
  const std::string dotted = work.Path() + "/sub/../B.GRB";
  // The named file leads and the mask adds the rest in its own order: if the directory yields C,
  // B, A, the expected list is B, C, A.
  std::vector<std::string> bFirst = {work.File("B.GRB")};
  for (const std::string& name : maskOrder) {
    if (name != work.File("B.GRB")) bFirst.push_back(name);
  }
  // A repeated file keeps its first place and first spelling. The mask ?.grb matches all three
  // names despite its lower case, and *.GRB does not descend into sub, which is why D.GRB appears
  // only where sub is named.
  const std::vector<Row> rows = {
      {"names in the order given",
       {work.File("C.GRB"), work.File("A.GRB")},
       {work.File("C.GRB"), work.File("A.GRB")}},
      {"a name twice", {work.File("B.GRB"), work.File("B.GRB")}, {work.File("B.GRB")}},
      {"another spelling of the same path", {work.File("B.GRB"), dotted}, {work.File("B.GRB")}},
      {"a name, then a mask that matches it too", {work.File("B.GRB"), work.File("*.GRB")}, bFirst},
      {"two masks over the same files", {work.File("*.GRB"), work.File("?.grb")}, maskOrder},
      {"masks of two directories",
       {work.File("sub/*.GRB"), work.File("*.GRB")},
       {work.File("sub/D.GRB"), maskOrder[0], maskOrder[1], maskOrder[2]}},
  };
  for (const Row& row : rows) {
    BatchFileArguments = row.args;
    EXPECT_EQ(BatchFiles(), row.expected) << row.label;
  }

  // The run converts exactly those files, each output beside its input.
  BatchFileArguments = {work.File("sub/*.GRB"), work.File("B.GRB"), work.File("*.GRB")};
  ui.Windows.clear();
  EXPECT_EQ(RunBatch(), 0);
  // D.GRB from sub, then B.GRB, then A and C from the mask; B.GRB is matched again there but not
  // converted again.
  ASSERT_EQ(ui.Windows.size(), 4u);
  EXPECT_NE(ScriptedUI::RowText(*ui.Windows[0], 2).find("D.GRB"), std::string::npos);
  EXPECT_NE(ScriptedUI::RowText(*ui.Windows[1], 2).find("B.GRB"), std::string::npos);
  for (const char* output : {"A.PS", "B.PS", "C.PS", "sub/D.PS"})
    EXPECT_TRUE(fs::exists(work.File(output))) << output;
  EXPECT_EQ(ExitMessage, "");
}

TEST_F(ConvertCommandTest, OutputsOfTheRunAreNotTakenUpByALaterMask) {
  BatchMode = true;
  work.Write("A.GRB", "D10*X0Y0D03*\r\n");
  BatchFileArguments = {work.File("A.GRB"), work.File("*")};
  EXPECT_EQ(RunBatch(), 0);
  // If the star were expanded only after the first conversion, it would pick up the new A.PS and
  // open a second window. A.GRB itself matches the star as well and counts once.
  EXPECT_EQ(ui.Windows.size(), 1u);
  EXPECT_TRUE(fs::exists(work.File("A.PS")));
}

TEST_F(ConvertCommandTest, AnAbortedConversionEndsTheRunWithFourAfterTheOtherFiles) {
  BatchMode = true;
  for (const char* name : {"A.GRB", "B.GRB", "C.GRB"}) work.Write(name, "D10*X0Y0D03*\r\n");
  struct Row {
    const char* label;
    std::vector<std::string> failing;  // outputs that cannot be written
    int code;
  };
  const std::vector<Row> rows = {
      {"none fails", {}, 0},
      {"the first fails", {"A.PS"}, 4},
      {"the last fails", {"C.PS"}, 4},
      {"all fail", {"A.PS", "B.PS", "C.PS"}, 4},
  };
  for (const Row& row : rows) {
    // A failing row leaves its text in this global, so it is emptied to make the later check speak
    // for the current row alone.
    ExitMessage.clear();
    ui.Windows.clear();
    // The name may belong to a written file or to a blocking directory from the row before;
    // remove_all clears either, and does nothing if there is none.
    for (const char* output : {"A.PS", "B.PS", "C.PS"}) fs::remove_all(work.File(output));
    // A directory where the output should be: it cannot be created.
    for (const std::string& output : row.failing) fs::create_directory(work.File(output));
    BatchFileArguments = {work.File("A.GRB"), work.File("B.GRB"), work.File("C.GRB")};
    // One failure settles the code for the whole run: when A fails and B and C succeed, the result
    // is still 4.
    EXPECT_EQ(RunBatch(), row.code) << row.label;
    EXPECT_EQ(ExitMessage, row.code == 0 ? "" : "Konversion abgebrochen") << row.label;
    EXPECT_EQ(ui.Windows.size(), 3u) << row.label;
    for (const char* output : {"A.PS", "B.PS", "C.PS"}) {
      const bool failing = std::find(row.failing.begin(), row.failing.end(), output) != row.failing.end();
      // Mere existence would not do, since the directory blocking a failed output exists under
      // that very name.
      EXPECT_EQ(fs::is_regular_file(work.File(output)), !failing) << row.label << " " << output;
    }
  }
}

}  // namespace
}  // namespace kovran::test

// The "Blenden" menu's file commands on the virtual screen: a TOOL file of either
// dialect read into a table, a table written as a TOOL file that reads back the same,
// the name dialog, the overwrite question, and bad input that loses nothing.
#include "apertures/windows/aperture_file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apertures/tool_file.h"
#include "apertures/windows/aperture_viewer.h"
#include "platform/os/dos_files.h"
#include "platform/tui/application.h"
#include "platform/tui/desktop.h"
#include "platform/tui/virtual_terminal.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

using tui::kbEnter;
using tui::kbEsc;

/// Name, shape and sizes (mm, to a thousandth): what a record means to a conversion.
std::string Summary(const TAperture& rec) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %d %.3f %.3f", rec.NameText().c_str(), static_cast<int>(rec.Shape),
                rec.SizeX, rec.SizeY);
  return text;
}

std::vector<std::string> Summaries(const std::string& tableBytes) {
  std::vector<std::string> lines;
  for (const TAperture& rec : ApertureTableRecords(tableBytes)) lines.push_back(Summary(rec));
  return lines;
}

constexpr const char* kListing =
    "Ver,Hor,Type,Tool\r\n0.050,0.050,C,D10\r\n0.060,0.040,R,D11\r\n0.070,0.070,O,D12\r\n";
constexpr const char* kNumbered = "UNITS 1/1000\r\n1,50,50,0,0,0,1\r\n2,60,40,0,0,0,2\r\n";
constexpr const char* kNoApertures = "Ver,Hor,Type,Tool\r\nnothing here\r\n";

class ApertureFileCommandsTest : public ::testing::Test {
 protected:
  ApertureFileCommandsTest() : term(80, 25), app(term) {
    ResetSettingsAndGlobals();
    SetProgramDir(dir.Path());
    ToolMask.clear();
    WriteToolMask = "*.COD";
    ShowAperturesMask = "*.COD";
  }
  ~ApertureFileCommandsTest() override {
    EXPECT_TRUE(term.ScriptEmpty()) << "every scripted answer was taken";
    SetProgramDir("");
    ResetSettingsAndGlobals();
  }

  /// The name dialog is answered with `keys`, `typed` and Enter (alone it takes the
  /// proposed name); when its line `refuses` the name, the dialog is then left with Esc.
  void AnswerNameDialog(std::vector<tui::KeyCode> keys, std::string typed = "", bool refuses = false) {
    term.Then([this, keys, typed, refuses] {
      shownDialog = term.Screen();
      for (tui::KeyCode key : keys) term.Key(key);
      term.Type(typed);
      term.Key(kbEnter);
      if (refuses) {
        term.Then([this] {
          EXPECT_TRUE(term.Shows("Name der Dcode-Tabelle")) << "the line keeps the dialog open";
          term.Key(kbEsc);
        });
      }
    });
  }

  TempDir dir;
  tui::VirtualTerminal term;
  tui::Application app;
  ScriptedUI ui;
  std::string shownDialog;  // the screen while the name dialog was open
};

TEST_F(ApertureFileCommandsTest, ReadToolReadsEitherDialectIntoTheProposedTable) {
  struct Row {
    std::uint16_t toolFormat;
    const char* tool;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {1, kListing, {"D10 0 1.270 0.000", "D11 3 1.016 1.524", "D12 1 1.778 0.000"}},
      {2, kListing, {"D10 0 1.270 0.000", "D11 3 1.016 1.524", "D12 1 1.778 0.000"}},  // the other dialect
      {2, kNumbered, {"D10 0 1.270 0.000", "D11 3 1.524 1.016"}},
      {1, kNumbered, {"D10 0 1.270 0.000", "D11 3 1.524 1.016"}},
  };
  for (const Row& row : rows) {
    Settings.ToolFormat = row.toolFormat;
    dir.Write("BOARD.TOO", row.tool);
    std::remove(dir.File("KOVRAN.COD").c_str());
    ui.ChosenFiles = {dir.File("BOARD.TOO")};
    AnswerNameDialog({});
    ReadToolCommand();
    EXPECT_NE(shownDialog.find("Lese " + dir.File("BOARD.TOO")), std::string::npos) << shownDialog;
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().Text;
    EXPECT_EQ(Summaries(dir.Read("KOVRAN.COD")), row.expected) << row.tool;
  }
  ASSERT_EQ(ui.FileChoices.size(), 4u);
  EXPECT_EQ(ui.FileChoices[0].Wildcard, "*.TOO");
  EXPECT_EQ(ui.FileChoices[0].Title, "Name der Tool-Datei");
  EXPECT_EQ(ui.FileChoices[0].HistoryList, 5);
}

TEST_F(ApertureFileCommandsTest, AProposedNameLongerThanAFileNameIsTakenWhole) {
  const std::string deep = dir.File(std::string(60, 'v') + "/" + std::string(40, 'w'));
  std::filesystem::create_directories(deep);
  SetProgramDir(deep);
  dir.Write("BOARD.TOO", kListing);
  ui.ChosenFiles = {dir.File("BOARD.TOO")};
  AnswerNameDialog({});
  ReadToolCommand();
  EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().Text;
  EXPECT_TRUE(FileExists(deep + "/KOVRAN.COD"));
}

TEST_F(ApertureFileCommandsTest, ATypedTableNameGetsTheTableExtension) {
  dir.Write("BOARD.TOO", kListing);
  ui.ChosenFiles = {dir.File("BOARD.TOO")};
  AnswerNameDialog({tui::CtrlKey('y')}, dir.File("EIGEN"));
  ReadToolCommand();
  EXPECT_EQ(Summaries(dir.Read("EIGEN.COD")).size(), 3u);
  EXPECT_FALSE(FileExists(dir.File("KOVRAN.COD")));
}

TEST_F(ApertureFileCommandsTest, AWildcardInTheNameOpensTheFileDialogForTheName) {
  dir.Write("BOARD.TOO", kListing);
  ui.ChosenFiles = {dir.File("BOARD.TOO")};
  term.Then([this] {
    term.Key(tui::CtrlKey('y'));
    term.Type("*.COD");
    term.Key(kbEnter);
    term.Then([this] {
      EXPECT_TRUE(term.Shows("Wähle Dateinamen"));
      term.Key(tui::CtrlKey('y'));
      term.Type(dir.File("NEU.COD"));
      term.Key(kbEnter);
    });
  });
  ReadToolCommand();
  EXPECT_EQ(Summaries(dir.Read("NEU.COD")).size(), 3u);
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(ApertureFileCommandsTest, AnExistingTableIsReplacedOnlyAfterJa) {
  const std::string old = ApertureTableBytes({Aperture(50, 2.0, ApertureShape::Round)});
  dir.Write("KOVRAN.COD", old);
  dir.Write("BOARD.TOO", kListing);
  ui.ChosenFiles = {dir.File("BOARD.TOO"), dir.File("BOARD.TOO")};
  ui.Answers = {cmCancel, cmYes};
  AnswerNameDialog({});
  ReadToolCommand();
  EXPECT_EQ(dir.Read("KOVRAN.COD"), old) << "Abbruch keeps the table";
  AnswerNameDialog({});
  ReadToolCommand();
  EXPECT_EQ(Summaries(dir.Read("KOVRAN.COD")).size(), 3u);
  const std::string question = "Datei " + dir.File("KOVRAN.COD") + " überschreiben ?";
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{question, question}));
  EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
  EXPECT_EQ(ui.Messages[0].Buttons, unsigned{mbYes | mbCancel});
}

TEST_F(ApertureFileCommandsTest, BadToolInputLeavesTheTableAsItWas) {
  const std::string old = ApertureTableBytes({Aperture(50, 2.0, ApertureShape::Round)});
  struct Row {
    const char* what;
    const char* tool;       // written to BOARD.TOO; nullptr: the TOOL file is the table
    std::string tableName;  // typed; "" takes the proposed name
  };
  const Row rows[] = {
      {"a TOOL file without aperture lines", kNoApertures, ""},
      {"an empty TOOL file", "", ""},
      {"the table named as the TOOL file", nullptr, ""},
  };
  for (const Row& row : rows) {
    ui.Messages.clear();
    dir.Write("KOVRAN.COD", old);
    std::string toolName = dir.File("KOVRAN.COD");
    if (row.tool != nullptr) {
      dir.Write("BOARD.TOO", row.tool);
      toolName = dir.File("BOARD.TOO");
    }
    ui.ChosenFiles = {toolName};
    ui.Answers = {cmYes};  // overwrite the existing table
    AnswerNameDialog({});
    ReadToolCommand();
    EXPECT_EQ(dir.Read("KOVRAN.COD"), old) << row.what;
    ASSERT_EQ(ui.Messages.size(), 2u) << row.what;
    EXPECT_EQ(ui.Messages[1].Text, "Fehler beim  Lesen der\rDatei " + toolName + " !") << row.what;
    EXPECT_EQ(ui.Messages[1].Kind, MessageKind::Error) << row.what;
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_NE(entry.path().filename().string()[0], '.') << "no half-written file is left";
}

TEST_F(ApertureFileCommandsTest, TargetsThatCannotBeWrittenAreRefusedAndLoseNothing) {
  dir.Write("BOARD.TOO", kListing);
  const std::string old = ApertureTableBytes({Aperture(50, 2.0, ApertureShape::Round)});
  dir.Write("RO.COD", old);
  ::chmod(dir.File("RO.COD").c_str(), 0444);
  std::filesystem::create_directory(dir.File("SUB.COD"));
  for (const char* name : {"RO.COD", "SUB.COD"}) {
    ui.Messages.clear();
    ui.ChosenFiles = {dir.File("BOARD.TOO")};
    ui.Answers = {cmYes};
    // The name line refuses a directory and a write-protected file (also for the
    // superuser).
    AnswerNameDialog({tui::CtrlKey('y')}, dir.File(name), true);
    ReadToolCommand();
    ASSERT_FALSE(ui.Messages.empty()) << name;
    EXPECT_NE(ui.Messages.back().Text.find(dir.File(name)), std::string::npos) << ui.Messages.back().Text;
    EXPECT_EQ(ui.Messages.back().Kind, MessageKind::Error) << name;
  }
  EXPECT_EQ(dir.Read("RO.COD"), old);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("SUB.COD")));
}

TEST_F(ApertureFileCommandsTest, AbbruchOrEscInTheNameDialogWritesNothing) {
  dir.Write("BOARD.TOO", kListing);
  dir.Write("T.COD", ApertureTableBytes({Aperture(10, 1.27, ApertureShape::Round)}));
  for (const bool byButton : {false, true}) {
    ui.ChosenFiles = {dir.File("BOARD.TOO"), dir.File("T.COD")};
    for (int command = 0; command < 2; ++command) {
      term.Then([this, byButton] {
        if (byButton)
          term.Click(16 + 30, 2 + 7);  // "Abbruch" at (25, 7) of the dialog at (16, 2)
        else
          term.Key(kbEsc);
      });
      if (command == 0)
        ReadToolCommand();
      else
        WriteToolCommand();
    }
  }
  EXPECT_FALSE(FileExists(dir.File("KOVRAN.COD")));
  EXPECT_FALSE(FileExists(dir.File("T.TOO")));
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(ApertureFileCommandsTest, WriteToolWritesATableThatReadsBackTheSame) {
  const std::vector<TAperture> table{
      Aperture(10, 1.27, ApertureShape::Round),       Aperture(11, 1.016, ApertureShape::Rectangle, 1.524),
      Aperture(12, 0.762, ApertureShape::Square),     Aperture(13, 1.778, ApertureShape::Octagon),
      Aperture(14, 1.524, ApertureShape::Oval, 2.54), Aperture(15, 2.54, ApertureShape::Thermal),
      Aperture(16, 5.08, ApertureShape::Passer),      Aperture(17, 3.048, ApertureShape::Isolation)};
  dir.Write("BOARD.COD", ApertureTableBytes(table));
  ui.ChosenFiles = {dir.File("BOARD.COD")};
  AnswerNameDialog({});
  WriteToolCommand();
  EXPECT_NE(shownDialog.find("Lese " + dir.File("BOARD.COD")), std::string::npos) << shownDialog;
  EXPECT_TRUE(ui.Messages.empty());
  ASSERT_TRUE(FileExists(dir.File("BOARD.TOO"))) << "the proposed name: the table's with ToolExt";
  EXPECT_EQ(dir.Read("BOARD.TOO").rfind("VANTORELLE 2.15 BLENDEN-TABELLE\r\nAbk\x81rzungen", 0), 0u);
  ASSERT_TRUE(ConvertToolFile(dir.File("BOARD.TOO"), dir.File("BACK.COD")));
  std::vector<std::string> expected;
  for (const TAperture& rec : table) expected.push_back(Summary(rec));
  EXPECT_EQ(Summaries(dir.Read("BACK.COD")), expected);
  ASSERT_EQ(ui.FileChoices.size(), 1u);
  EXPECT_EQ(ui.FileChoices[0].Wildcard, "*.COD");
  EXPECT_EQ(ui.FileChoices[0].Title, "Name der Blenden-Datei");
  EXPECT_EQ(ui.FileChoices[0].HistoryList, 3);
}

TEST_F(ApertureFileCommandsTest, ATypedToolNameGetsTheToolExtension) {
  Settings.ToolExt = ".LST";
  dir.Write("BOARD.COD", ApertureTableBytes({Aperture(10, 1.27, ApertureShape::Round)}));
  ui.ChosenFiles = {dir.File("BOARD.COD"), dir.File("BOARD.COD")};
  AnswerNameDialog({});
  WriteToolCommand();
  AnswerNameDialog({tui::CtrlKey('y')}, dir.File("LISTE"));
  WriteToolCommand();
  EXPECT_TRUE(FileExists(dir.File("BOARD.LST")));
  EXPECT_TRUE(FileExists(dir.File("LISTE.LST")));
}

TEST_F(ApertureFileCommandsTest, AFailedWriteKeepsTheOldFile) {
  const std::string table = ApertureTableBytes({Aperture(10, 1.27, ApertureShape::Round)});
  struct Row {
    const char* what;
    std::string tableBytes;  // of T.COD
    const char* target;      // typed; an existing file
  };
  const Row rows[] = {
      {"a table with a short last record", table + "D11", "T.TOO"},
      {"the TOOL file named as the table", table, "T.COD"},
  };
  for (const Row& row : rows) {
    ui.Messages.clear();
    dir.Write("T.COD", row.tableBytes);
    dir.Write("T.TOO", "the old listing\r\n");
    const std::string before = dir.Read(row.target);
    ui.ChosenFiles = {dir.File("T.COD")};
    ui.Answers = {cmYes};
    AnswerNameDialog({tui::CtrlKey('y')}, dir.File(row.target));
    WriteToolCommand();
    EXPECT_EQ(dir.Read(row.target), before) << row.what;
    const std::string target = dir.File(row.target);
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{"Datei " + target + " überschreiben ?",
                                        "Fehler beim Schreiben der\rDatei " + target + " !"}))
        << row.what;
  }
}

TEST_F(ApertureFileCommandsTest, ShowAperturesOpensAViewerOnTheChosenTable) {
  dir.Write("A.COD", ApertureTableBytes({Aperture(10, 1.27, ApertureShape::Round)}));
  ui.ChosenFiles = {dir.File("A.COD")};
  ShowAperturesCommand();
  ShowAperturesCommand();  // cancelled: nothing more
  ASSERT_EQ(app.GetDesktop().Children().size(), 1u);
  const auto* viewer = dynamic_cast<const TApertureViewer*>(app.GetDesktop().Children()[0]);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Title(), dir.File("A.COD"));
  EXPECT_EQ(viewer->Bounds(), tui::Rect(5, 3, 70, 16));
  ASSERT_EQ(ui.FileChoices.size(), 2u);
  EXPECT_EQ(ui.FileChoices[1].Title, "Name der Blenden-Datei");
  EXPECT_EQ(ui.FileChoices[1].HistoryList, 3);
}

}  // namespace
}  // namespace kovran::test

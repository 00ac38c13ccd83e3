// The interactive conversion in a real terminal: F2, the Gerber and TOOL choosers, the
// used D-code list, the output prompt, the finished window; each page equal to the batch
// conversion of the same board with the same settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "apertures/aperture_table.h"
#include "apertures/tool_file.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/golden_outputs.h"
#include "support/run_program.h"
#include "tmux/kovran_in_tmux.h"

namespace kovran::test {
namespace {

const std::string kExamples = std::string(KOVRAN_SOURCE_DIR) + "/examples/";

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TSettings ReadSettings(const std::string& path) {
  const std::string bytes = ReadFile(path);
  TSettings::Record record{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
  return TSettings::Decode(record);
}

class Convert : public KovranInTmux {
 protected:
  void SetUp() override {
    KovranInTmux::SetUp();
    if (IsSkipped()) return;
    std::filesystem::copy_file(kExamples + "EXAMPLE.CFG", program.File("KOVRAN.CFG"));
    for (const char* file : {"BOARD.GRB", "BOARD.TOO"})
      std::filesystem::copy_file(kExamples + file, work.File(file));
    config = ReadSettings(program.File("KOVRAN.CFG"));
  }

  /// The output `file` of a batch conversion of the board with the program's settings
  /// and `switches`; the file is removed again.
  std::string BatchOutput(const std::string& file, std::vector<std::string> switches = {}) {
    switches.insert(switches.begin(), "/C=" + program.File("KOVRAN.CFG"));
    switches.push_back(work.File("BOARD.GRB"));
    SubprocessRun run;
    run.Program = Program();
    run.Args = switches;
    run.WorkDir = work.Path();
    const SubprocessResult result = RunSubprocess(run);
    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    std::string bytes = work.Read(file);
    std::filesystem::remove(work.File(file));
    return bytes;
  }

  /// F2 and the board; returns once the used D-code list shows.
  void StartConversion() { ChooseBoard("F2", config.ToolFormat != 0); }

  /// OK in the used D-code list (from the list: Ändern, then OK), then the output prompt.
  void FinishConversion(const std::string& proposedName) {
    tmux->Keys({"Tab", "Tab", "Space"});
    AcceptOutputPrompt(proposedName);
  }

  /// " Konversion " opened with Alt+K and its output kind moved down `steps` times.
  void ChooseOutputKind(int steps) {
    tmux->Keys({"M-k"});
    ASSERT_TRUE(tmux->WaitForText("Konversion in")) << tmux->Screen();
    for (int i = 0; i < steps; ++i) tmux->Keys({"Down"});
    tmux->Keys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Konversion in"); }));
  }

  TSettings config;  // the program's settings at the start
};

TEST_F(Convert, F2WritesThePageOfTheBatchConversionAfterTheListInMmAndMil) {
  const std::string batch = BatchOutput("BOARD.PS");
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  StartConversion();
  EXPECT_TRUE(Contains(tmux->Screen(), "D-Codes (mm)")) << tmux->Screen();
  EXPECT_TRUE(Contains(tmux->Screen(), "D10 :")) << tmux->Screen();
  const std::string mm = tmux->Screen();
  tmux->Keys({"Tab", "Tab", "Tab", "Space"});  // "Zoll-mm"
  ASSERT_TRUE(tmux->WaitForText("D-Codes (mil)")) << tmux->Screen();
  EXPECT_NE(tmux->Screen(), mm);
  tmux->Keys({"BTab", "Space"});  // "O K"
  AcceptOutputPrompt("BOARD.PS");
  EXPECT_EQ(work.Read("BOARD.PS"), batch);
  EXPECT_EQ(Quit(), 0);
}

TEST_F(Convert, DxfAndBldAfterTheOutputKindIsChangedWithGedFilBesideTheEditor) {
  const std::string dxf = BatchOutput("BOARD.DXF", {"/KG"});
  const std::string bld = BatchOutput("BOARD.BLD", {"/KD"});
  program.Write("GED.EXE", "");
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  ChooseOutputKind(1);
  StartConversion();
  FinishConversion("BOARD.DXF");
  EXPECT_EQ(work.Read("BOARD.DXF"), dxf);
  ChooseOutputKind(1);
  StartConversion();
  FinishConversion("BOARD.BLD");
  EXPECT_EQ(GoldenMismatch("BOARD.BLD", work.Read("BOARD.BLD"), bld), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(program.File("GED.FIL")));
  EXPECT_EQ(Quit(), 0);
  // The settings changed in the dialog reach the configuration file at the end.
  EXPECT_EQ(ReadSettings(program.File("KOVRAN.CFG")).OutputKind, 2);
}

TEST_F(Convert, GerberXOfTheDateiMenuWritesTheFileOfTheBatchConversion) {
  const std::string batch = BatchOutput("BOARD.GBR", {"/AX"});
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  tmux->Keys({"M-d"});
  ASSERT_TRUE(tmux->WaitForText("Gerber-X schreiben...")) << tmux->Screen();
  ChooseBoard("g", config.ToolFormat != 0);
  FinishConversion("BOARD.GBR");
  EXPECT_EQ(work.Read("BOARD.GBR"), batch);
  EXPECT_FALSE(std::filesystem::exists(work.File("BOARD.PS")));
  EXPECT_EQ(Quit(), 0);
  // The output kind in the settings is still the one they had.
  EXPECT_EQ(ReadSettings(program.File("KOVRAN.CFG")).OutputKind, config.OutputKind);
}

TEST_F(Convert, TheMouseWorksTheListAndTheButtons) {
  const std::string batch = BatchOutput("BOARD.PS");
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  StartConversion();
  // The list dialog stands at (8, 1) of the desktop, below the menu bar: its buttons
  // "Zoll-mm" and "O K" at columns 46-57, rows 11 and 8.
  tmux->Click(50, 11);
  ASSERT_TRUE(tmux->WaitForText("D-Codes (mil)")) << tmux->Screen();
  tmux->Click(50, 8);
  AcceptOutputPrompt("BOARD.PS");
  EXPECT_EQ(work.Read("BOARD.PS"), batch);
  EXPECT_EQ(Quit(), 0);
}

TEST_F(Convert, AnEditedApertureChangesThePageAndTheTableIsSavedAfterTheQuestion) {
  // The board's apertures in a D-code table of the program, no TOOL file.
  ASSERT_TRUE(ConvertToolFile(work.File("BOARD.TOO"), program.File("KOVRAN.COD")));
  config.ToolFormat = 0;
  config.ApertureFileName = "KOVRAN.COD";
  program.Write("KOVRAN.CFG", SettingsBytes(config));
  const std::string before = BatchOutput("BOARD.PS");

  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  StartConversion();
  tmux->Keys({"Enter"});  // "Ändern" on the first D-code
  ASSERT_TRUE(tmux->WaitForText(" Ändere D-Code ")) << tmux->Screen();
  tmux->Type("5");
  tmux->Keys({"Enter"});
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, " Ändere D-Code "); }));
  tmux->Keys({"Tab", "Tab", "Space"});
  ASSERT_TRUE(tmux->WaitForText("überschreiben ?")) << tmux->Screen();
  EXPECT_TRUE(Contains(tmux->Screen(), "KOVRAN.COD")) << tmux->Screen();
  tmux->Keys({"j"});
  AcceptOutputPrompt("BOARD.PS");
  EXPECT_EQ(Quit(), 0);

  const std::string edited = work.Read("BOARD.PS");
  EXPECT_NE(edited, before);
  TApertureTable saved;
  ASSERT_TRUE(saved.LoadFromFile(program.File("KOVRAN.COD")));
  EXPECT_NEAR(saved.Get(0).SizeX, 5.0, 1e-9);
  // The saved table draws the edited page in batch mode too.
  std::filesystem::rename(work.File("BOARD.PS"), work.File("EDITED.PS"));
  EXPECT_EQ(BatchOutput("BOARD.PS"), edited);
}

}  // namespace
}  // namespace kovran::test

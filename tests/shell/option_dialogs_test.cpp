// The option dialogs on the virtual screen: each shows its settings, stores a changed
// value into its own field and nothing else, refuses what is out of range and leaves
// everything as it was on Abbruch.
#include "shell/option_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/tui/application.h"
#include "platform/tui/virtual_terminal.h"
#include "settings/settings.h"
#include "shell/commands.h"
#include "shell_fixture.h"
#include "support/scripted_ui.h"

namespace kovran::test {
namespace {

using tui::KeyCode;

// Drives the option dialogs with queued key strokes on an 80 by 25 virtual terminal and compares
// the whole settings record with the expected one. Keys and callbacks are queued first;
// RunOptionDialog then consumes them while the dialog is open and returns when it closes. What is
// queued must therefore end with something that closes the dialog. Settings and SettingsChanged
// are globals, which Fresh puts back, whereas messages pile up in ui until a test clears them.
class OptionDialogTest : public ShellTest {
 protected:
  OptionDialogTest() : term(80, 25), app(term) { Fresh(); }

  /// The settings as loaded from an unchanged configuration file.
  static void Fresh() {
    ResetSettingsAndGlobals();
    // Cleared so that a true value found later can only come from the dialog under test.
    SettingsChanged = false;
  }

  /// Opens the dialog of `command`, presses `keys`, types `text` and presses Enter;
  /// when a box refuses the values the dialog is left with Esc.
  void Edit(std::uint16_t command, std::vector<KeyCode> keys, std::string_view text) {
    for (KeyCode key : keys) term.Key(key);
    term.Type(text);
    term.Key(tui::kbEnter);
    // Whether a box refused the input is known only after Enter has been handled, so the question
    // is put in a queued callback. A refused dialog stays open and needs the Esc to return. A
    // message left over from an earlier call would trigger that Esc as well.
    term.Then([&] {
      if (!ui.Messages.empty()) term.Key(tui::kbEsc);
    });
    // True means the command belongs to an option dialog, not that the values were accepted: the
    // out-of-range rows leave with Esc and pass here too.
    ASSERT_TRUE(RunOptionDialog(command));
  }

  // Must stay declared before app, which is constructed with it; members are initialised in the
  // order of declaration.
  tui::VirtualTerminal term;
  tui::Application app;
  ScriptedUI ui;
};

// Each Tab moves one field on, and a group of buttons counts as one field. The number of Tabs in a
// row is thus the index of the field, with none for the first.
constexpr KeyCode kTab = tui::kbTab;

TEST_F(OptionDialogTest, AChangedValueReachesItsFieldAndNoOther) {
  struct Row {
    std::uint16_t command;
    std::vector<KeyCode> keys;
    const char* typed;
    std::function<void(TSettings&)> change;  // what the record must then differ in
  };
  // Typed text replaces the old value. In a group, Down moves the choice and the space bar ticks a
  // box: Down and space in the PostScript options tick the second box, giving 2. Several rows sit
  // exactly on a limit, such as 25.4, 15, 0.0254, 297 and 500, to show that the limits themselves
  // are accepted.
  const Row rows[] = {
      {cmOptConvert, {tui::kbDown}, "", [](TSettings& s) { s.OutputKind = 1; }},
      {cmOptConvert, {kTab, tui::kbDown}, "", [](TSettings& s) { s.ApertureUnit = 1; }},
      {cmOptConvert, {kTab, kTab, ' '}, "", [](TSettings& s) { s.ConvertFlags = 1; }},
      {cmOptConvert, {kTab, kTab, kTab}, "0.01", [](TSettings& s) { s.GerberResolution = 0.01; }},
      {cmOptPostScript, {}, "0.5", [](TSettings& s) { s.PsScale = 0.5; }},
      {cmOptPostScript, {kTab}, "25.4", [](TSettings& s) { s.PsMargin = 25.4; }},
      {cmOptPostScript, {kTab, kTab, tui::kbDown, tui::kbDown}, "", [](TSettings& s) { s.PsTarget = 2; }},
      {cmOptPostScript, {kTab, kTab, kTab, tui::kbDown}, "", [](TSettings& s) { s.PsAlign = 1; }},
      {cmOptPostScript,
       {kTab, kTab, kTab, kTab, tui::kbDown, ' '},
       "",
       [](TSettings& s) { s.PsOptions = 2; }},
      {cmOptPostScript, {kTab, kTab, kTab, kTab, kTab}, "1.5", [](TSettings& s) { s.PsInnerDiameter = 1.5; }},
      {cmOptDxf, {}, "100", [](TSettings& s) { s.DxfOffsetX = 100; }},
      {cmOptDxf, {kTab}, "1.27", [](TSettings& s) { s.DxfOffsetY = 1.27; }},
      {cmOptDxf, {kTab, kTab}, "Lage", [](TSettings& s) { s.DxfTraceLayer = "Lage"; }},
      {cmOptDxf, {kTab, kTab, kTab}, "15", [](TSettings& s) { s.DxfTraceColor = 15; }},
      {cmOptDxf, {kTab, kTab, kTab, kTab}, "Pads", [](TSettings& s) { s.DxfPadLayer = "Pads"; }},
      {cmOptDxf, {kTab, kTab, kTab, kTab, kTab}, "7", [](TSettings& s) { s.DxfPadColor = 7; }},
      {cmOptBld, {}, "5", [](TSettings& s) { s.BldOffsetX = 5; }},
      {cmOptBld, {kTab}, "0", [](TSettings& s) { s.BldOffsetY = 0; }},
      {cmOptBld, {kTab, kTab}, "0.0254", [](TSettings& s) { s.BldEditorResolution = 0.0254; }},
      {cmOptBld, {kTab, kTab}, "0.1", [](TSettings& s) { s.BldEditorResolution = 0.1; }},
      {cmOptBld, {kTab, kTab, kTab}, "8", [](TSettings& s) { s.BldTraceLayer = 8; }},
      {cmOptBld, {kTab, kTab, kTab, kTab}, "1", [](TSettings& s) { s.BldPadLayer = 1; }},
      {cmOptMisc, {tui::kbDown, tui::kbDown}, "", [](TSettings& s) { s.ToolFormat = 2; }},
      {cmOptMisc, {kTab, tui::kbDown}, "", [](TSettings& s) { s.OvalMark = 1; }},
      {cmOptMisc, {kTab, kTab}, ".GBR", [](TSettings& s) { s.GerberExt = ".GBR"; }},
      {cmOptMisc, {kTab, kTab, kTab}, ".TXT", [](TSettings& s) { s.ToolExt = ".TXT"; }},
      {cmOptPlotter, {}, "-5", [](TSettings& s) { s.PlotScaleX = -5; }},
      {cmOptPlotter, {kTab}, "0.25", [](TSettings& s) { s.PlotScaleY = 0.25; }},
      {cmOptPlotter, {kTab, kTab}, "3", [](TSettings& s) { s.PlotSkewX = 3; }},
      {cmOptPlotter, {kTab, kTab, kTab}, "-0.5", [](TSettings& s) { s.PlotSkewY = -0.5; }},
      {cmOptPlotter, {kTab, kTab, kTab, kTab}, "297", [](TSettings& s) { s.FilmWidth = 297; }},
      {cmOptPlotter, {kTab, kTab, kTab, kTab}, "500", [](TSettings& s) { s.FilmWidth = 500; }},
  };
  for (const Row& row : rows) {
    Fresh();
    // A default record equals what Fresh leaves in Settings, so applying the row's change to it
    // gives the full expected state.
    TSettings expected;
    row.change(expected);
    Edit(row.command, row.keys, row.typed);
    EXPECT_TRUE(ui.Messages.empty()) << row.command << " " << row.typed;
    // Comparing the whole record, not the one field, also catches a value that landed in a
    // neighbouring field.
    EXPECT_EQ(Bytes(Settings), Bytes(expected)) << row.command << " " << row.typed;
    EXPECT_TRUE(SettingsChanged) << row.command;
    // Fresh does not empty this list, and Edit would take an old message for a refusal.
    ui.Messages.clear();
  }
}

TEST_F(OptionDialogTest, OutOfRangeValuesKeepTheDialogOpenWithTheirMessage) {
  struct Row {
    std::uint16_t command;
    std::vector<KeyCode> keys;
    const char* typed;
    const char* message;
  };
  // Values just beyond the limits, the counterpart of the accepted ones above: 25.5 against 25.4,
  // 16 against 15, 296 against 297. Del empties a text field, since its old content is replaced as
  // a whole.
  const Row rows[] = {
      {cmOptConvert, {kTab, kTab, kTab}, "2", "Wert muß im Bereich 0.001 bis 1 liegen."},
      {cmOptPostScript, {}, "1.5", "Wert muß im Bereich 0.001 bis 1 liegen."},
      {cmOptPostScript, {kTab}, "25.5", "Wert muß im Bereich 0 bis 25.4 liegen."},
      {cmOptDxf, {}, "101", "Wert muß im Bereich 0 bis 100 liegen."},  // the bound as given, not widened
      {cmOptDxf, {kTab, kTab, tui::kbDel}, "", "Leereingabe nicht möglich."},
      {cmOptDxf, {kTab, kTab, kTab}, "16", "Wert muß im Bereich 1 bis 15 liegen."},
      {cmOptBld, {kTab, kTab}, "0.02", "Wert muß im Bereich 0.0254 bis 1 liegen."},
      {cmOptBld, {kTab, kTab, kTab, kTab}, "9", "Wert muß im Bereich 1 bis 8 liegen."},
      {cmOptMisc, {kTab, kTab, tui::kbDel}, "", "Leereingabe nicht möglich."},
      {cmOptPlotter, {}, "5.1", "Wert muß im Bereich -5 bis 5 liegen."},
      {cmOptPlotter, {kTab, kTab, kTab, kTab}, "296", "Wert muß im Bereich 297 bis 500 liegen."},
      {cmOptPlotter, {kTab, kTab, kTab, kTab}, "501", "Wert muß im Bereich 297 bis 500 liegen."},
  };
  for (const Row& row : rows) {
    Fresh();
    Edit(row.command, row.keys, row.typed);
    // Exactly one message is expected, so a second box for the same input would fail the row.
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{row.message}) << row.command << " " << row.typed;
    EXPECT_EQ(Bytes(Settings), Bytes(TSettings{})) << row.command;
    EXPECT_FALSE(SettingsChanged) << row.command;
    ui.Messages.clear();
  }
}

TEST_F(OptionDialogTest, AbbruchChangesNothingAndOkAloneMarksTheSettingsChanged) {
  for (std::uint16_t command :
       {cmOptConvert, cmOptPostScript, cmOptDxf, cmOptBld, cmOptApertureFile, cmOptMisc, cmOptPlotter}) {
    Fresh();
    // Gives Esc an edit to discard in the dialogs that begin with an input field.
    term.Type(command == cmOptApertureFile ? "" : "1");
    term.Key(tui::kbEsc);
    ASSERT_TRUE(RunOptionDialog(command));
    EXPECT_EQ(Bytes(Settings), Bytes(TSettings{})) << command;
    EXPECT_FALSE(SettingsChanged) << command;
  }
  Fresh();
  term.Key(tui::kbEnter);
  RunOptionDialog(cmOptConvert);
  EXPECT_EQ(Bytes(Settings), Bytes(TSettings{}));
  // Enter was pressed without an edit and the record is unchanged, so the flag follows from the
  // confirmation and not from a comparison of values.
  EXPECT_TRUE(SettingsChanged);
  // A command without an option dialog must be turned down at once; no keys are queued that could
  // close one.
  EXPECT_FALSE(RunOptionDialog(cmConvert));
}

TEST_F(OptionDialogTest, StoredTextsTakeOnlyWhatCodePage437Holds) {
  // Only the euro sign is dropped, with a beep, and the typing after it goes on.
  Edit(cmOptDxf, {kTab, kTab}, "Lö€taugen");
  EXPECT_EQ(Settings.DxfTraceLayer.Str(), "Lötaugen");
  EXPECT_EQ(term.Beeps(), 1);
  Edit(cmOptMisc, {kTab, kTab}, ".Ω€");  // Ω is in the code page, the euro sign is not
  EXPECT_EQ(Settings.GerberExt.Str(), ".Ω");
  // The terminal counts beeps over the whole test, so 2 means one more for this input.
  EXPECT_EQ(term.Beeps(), 2);
}

TEST_F(OptionDialogTest, TheTableNameGetsItsExtensionAndAnExistingFileIsTakenWithoutAQuestion) {
  // An empty file is enough, as only its existence matters here. NEU, in contrast, has no file and
  // is still accepted.
  programDir.Write("ALT.COD", "");
  Edit(cmOptApertureFile, {}, programDir.File("NEU"));
  EXPECT_EQ(Settings.ApertureFileName.Str(), programDir.File("NEU.COD"));
  Edit(cmOptApertureFile, {}, programDir.File("ALT"));
  EXPECT_EQ(Settings.ApertureFileName.Str(), programDir.File("ALT.COD"));
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(OptionDialogTest, DialogsStandWhereTheirBoundsSay) {
  // " Konversion " at (18, 1): its first label one column and two rows into it.
  term.Then([&] {
    // Text takes column, row and width. The checks run inside the callback because the dialog is
    // on the screen only until RunOptionDialog returns.
    EXPECT_EQ(term.Text(18, 1, 1), "╔");
    EXPECT_EQ(term.Text(59, 1, 1), "╗");
    // The frame spans columns 18 to 59, 42 in all; a title of 12 centred in it starts 15 columns
    // in, at 33.
    EXPECT_EQ(term.Text(33, 1, 12), " Konversion ");
    EXPECT_EQ(term.Text(20, 3, 13), "Konversion in");
    EXPECT_EQ(term.Text(20, 15, 31), "Auflösung der GERBER-Datei (mm)");
    // Queued from inside the callback, after the checks; without it the dialog would never be
    // closed.
    term.Key(tui::kbEsc);
  });
  RunOptionDialog(cmOptConvert);
  // "Belichter-Korrektur" at (20, 2) with its bracket labels and units.
  term.Then([&] {
    // The width counts screen cells, not bytes: the line-drawing characters take one cell each but
    // several bytes in UTF-8.
    EXPECT_EQ(term.Text(24, 9, 16), "╓───────┐  X- : ");
    EXPECT_EQ(term.Text(24, 10, 16), "└──────═╛  Y- : ");
    EXPECT_EQ(term.Text(56, 9, 2), "mm");
    EXPECT_EQ(term.Text(56, 5, 1), "%");
    term.Key(tui::kbEsc);
  });
  RunOptionDialog(cmOptPlotter);
}

}  // namespace
}  // namespace kovran::test

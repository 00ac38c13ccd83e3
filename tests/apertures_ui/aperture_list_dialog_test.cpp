// The used D-code list and its edit dialog on the virtual screen: lines in mm and mil,
// the unit toggle, editing with half-mil rounding, Abbruch at both levels.
#include "apertures/windows/aperture_list_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apertures/aperture_table.h"
#include "apertures/fixed_apertures.h"
#include "apertures/windows/used_list_ui.h"
#include "platform/tui/application.h"
#include "platform/tui/commands.h"
#include "platform/tui/virtual_terminal.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/scripted_ui.h"

namespace kovran::test {
namespace {

class ApertureListTest : public ::testing::Test {
 protected:
  ApertureListTest() : term(80, 25), app(term) {
    ResetSettingsAndGlobals();
    used.Put(Aperture(10, 1.27, ApertureShape::Round, 0));
    used.Put(Aperture(11, 2.0, ApertureShape::Rectangle, 1.0));
    used.Put(Aperture(12, 0, ApertureShape::Round, 0));
  }
  ~ApertureListTest() override { ResetSettingsAndGlobals(); }

  std::vector<std::string> Lines(const TApertureListDialog& dialog) const {
    std::vector<std::string> lines;
    const TRecordListBox* list = dialog.List();
    for (int i = 0; list != nullptr && i < list->Range(); ++i) lines.push_back(list->GetText(i, 32));
    return lines;
  }

  tui::VirtualTerminal term;
  tui::Application app;
  ScriptedUI ui;
  TApertureTable used;
};

TEST_F(ApertureListTest, ShowsEveryUsedApertureAndTogglesBetweenMmAndMil) {
  TApertureListDialog dialog(used, " Verwendete D-Codes ");
  term.Then([&] {
    EXPECT_TRUE(term.Shows("D-Codes (mm)"));
    EXPECT_EQ(Lines(dialog),
              (std::vector<std::string>{"D10 :  1.27          Rund", "D11 :  2.00 *  1.00  RechtEck",
                                        "D12 :    - undefiniert -"}));
    term.Push(tui::Event::Command(cmToggleUnits));
    term.Then([&] {
      EXPECT_TRUE(term.Shows("D-Codes (mil)"));
      EXPECT_EQ(Settings.ApertureUnit, 1);
      EXPECT_EQ(Lines(dialog)[0], "D10 :    50          Rund");
      EXPECT_EQ(Lines(dialog)[1], "D11 :    79 *    39  RechtEck");
      term.Push(tui::Event::Command(cmToggleUnits));
      term.Push(tui::Event::Command(tui::cmOK));
    });
  });
  EXPECT_EQ(app.ExecView(dialog), tui::cmOK);
  EXPECT_EQ(Settings.ApertureUnit, 0);
  EXPECT_FALSE(dialog.Modified);
  EXPECT_EQ(used.Get(1).Encode(), Aperture(11, 2.0, ApertureShape::Rectangle, 1.0).Encode());
}

TEST_F(ApertureListTest, EditingChangesTheCopyAndOkWritesItBack) {
  TApertureListDialog dialog(used, " Verwendete D-Codes ");
  term.Key(tui::kbEnter);  // "Ändern" on D10
  term.Then([&] {
    EXPECT_TRUE(term.Shows(" Ändere D-Code "));
    EXPECT_TRUE(term.Shows("D10"));
  });
  term.Type("2.5");  // the focus starts on the size X line
  term.Key(tui::kbTab);
  term.Type("1.5");
  term.Key(tui::kbTab);
  term.Key('o');  // Oval
  term.Key(tui::kbEnter);
  term.Then([&] {
    EXPECT_EQ(Lines(dialog)[0], "D10 :  2.50 *  1.50  Oval");
    EXPECT_EQ(used.Get(0).Shape, ApertureShape::Round);  // the source waits for OK
    term.Push(tui::Event::Command(tui::cmOK));
  });
  EXPECT_EQ(app.ExecView(dialog), tui::cmOK);
  EXPECT_TRUE(dialog.Modified);
  EXPECT_EQ(used.Get(0).Encode(), Aperture(10, 2.5, ApertureShape::Oval, 1.5).Encode());
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(ApertureListTest, InMilTheSizesAreWholeHalfMilsStoredAsMillimetres) {
  Settings.ApertureUnit = 1;
  used.Put(Aperture(10, 1.0, ApertureShape::Square, 0.3));  // 39.37 and 11.81 mil
  TApertureListDialog dialog(used, " Verwendete D-Codes ");
  std::string shownX;
  term.Key(tui::kbEnter);
  term.Then([&] {
    shownX = term.Text(19 + 12, 2 + 4, 5);
    term.Key(tui::kbEnter);
    term.Then([&] { term.Push(tui::Event::Command(tui::cmOK)); });
  });
  app.ExecView(dialog);
  EXPECT_EQ(shownX, "39.5 ");
  // Within the precision of the stored six-byte reals.
  EXPECT_NEAR(used.Get(0).SizeX, 39.5 * 0.0254, 1e-10);
  EXPECT_NEAR(used.Get(0).SizeY, 12.0 * 0.0254, 1e-10);
}

TEST_F(ApertureListTest, TheEditDialogKeepsItsRangesForTheUnit) {
  struct Row {
    std::uint16_t unit;
    const char* typed;
    const char* message;
  };
  const Row rows[] = {
      {0, "31", "Wert muß im Bereich 0.025 bis 30 liegen."},
      {0, "0.02", "Wert muß im Bereich 0.025 bis 30 liegen."},
      {1, "1201", "Wert muß im Bereich 0.5 bis 1200 liegen."},
      {1, "0.4", "Wert muß im Bereich 0.5 bis 1200 liegen."},
  };
  for (const Row& row : rows) {
    Settings.ApertureUnit = row.unit;
    TApertureListDialog dialog(used, " Verwendete D-Codes ");
    term.Key(tui::kbEnter);
    term.Type(row.typed);
    term.Key(tui::kbEnter);  // refused: the edit dialog stays
    term.Key(tui::kbEsc);    // leaves it
    term.Key(tui::kbEsc);    // and the list
    EXPECT_EQ(app.ExecView(dialog), tui::cmCancel);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{row.message}) << row.typed;
    EXPECT_FALSE(dialog.Modified);
    ui.Messages.clear();
  }
}

TEST_F(ApertureListTest, AbbruchLeavesTheRecordOrTheTableUntouched) {
  const TAperture::Record before = used.Get(0).Encode();
  {
    // Abbruch in the edit dialog: the list's copy and the flag stay.
    Settings.ApertureUnit = 1;
    TApertureListDialog dialog(used, " Verwendete D-Codes ");
    term.Key(tui::kbEnter);
    term.Type("77");
    term.Key(tui::kbEsc);
    term.Push(tui::Event::Command(tui::cmOK));
    EXPECT_EQ(app.ExecView(dialog), tui::cmOK);
    EXPECT_FALSE(dialog.Modified);
    EXPECT_EQ(used.Get(0).Encode(), before);
  }
  {
    // Abbruch in the list after an edit: the table stays.
    Settings.ApertureUnit = 0;
    TextUsedListUI textUi(app);
    term.Key(tui::kbEnter);
    term.Type("3");
    term.Key(tui::kbEnter);
    term.Key(tui::kbEsc);
    const UsedListResult result = textUi.EditUsedApertures(used, " Verwendete D-Codes ");
    EXPECT_EQ(result.Command, cmCancel);
    EXPECT_TRUE(result.Modified);
    EXPECT_EQ(used.Get(0).Encode(), before);
  }
}

TEST_F(ApertureListTest, TheTextInterfaceRunsTheListAndReportsOk) {
  TextUsedListUI textUi(app);
  term.Key(tui::kbDown);  // D11
  term.Key(tui::kbEnter);
  term.Type("4");
  term.Key(tui::kbEnter);
  term.Then([&] { term.Push(tui::Event::Command(tui::cmOK)); });
  const UsedListResult result = textUi.EditUsedApertures(used, " Verwendete D-Codes ");
  EXPECT_EQ(result.Command, cmOK);
  EXPECT_TRUE(result.Modified);
  EXPECT_EQ(used.Get(1).SizeX, 4.0);
  EXPECT_EQ(used.Get(1).SizeY, 1.0);
}

TEST_F(ApertureListTest, AFixedApertureShowsItsTextAndIsNotEdited) {
  FixedApertures fixed;
  fixed.Texts[11] = "Makro RoundRect";
  const TAperture::Record before = used.Get(1).Encode();
  TextUsedListUI textUi(app);
  term.Key(tui::kbDown);  // D11
  term.Key(tui::kbEnter);
  term.Then([&] {
    EXPECT_TRUE(term.Shows("D11 :  Makro RoundRect"));
    EXPECT_TRUE(term.Shows("Die Blende D11 ist in der"));
    EXPECT_TRUE(term.Shows("und kann nicht geändert werden."));
    EXPECT_FALSE(term.Shows("Ändere D-Code"));
    term.Key(tui::kbEnter);  // closes the box
    term.Then([&] { term.Push(tui::Event::Command(tui::cmOK)); });
  });
  const UsedListResult result = textUi.EditFileApertures(used, " Verwendete D-Codes ", fixed);
  EXPECT_EQ(result.Command, cmOK);
  EXPECT_FALSE(result.Modified);
  EXPECT_EQ(used.Get(1).Encode(), before);
}

}  // namespace
}  // namespace kovran::test

// Focus order, hot keys, labels, default buttons, Valid and the results of modal runs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/tui/button.h"
#include "platform/tui/cluster.h"
#include "platform/tui/commands.h"
#include "platform/tui/input_line.h"
#include "platform/tui/static_text.h"
#include "platform/tui/window.h"
#include "tui_fixture.h"

namespace kovran::tui::test {
namespace {

/// A line that refuses every end command but cmCancel while it is empty.
class RequiredLine : public InputLine {
 public:
  using InputLine::InputLine;
  bool Valid(std::uint16_t command) override {
    ++checks;
    if (command == cmValid || command == cmCancel) return true;
    if (Text().empty()) {
      Focus();
      return false;
    }
    return true;
  }
  int checks = 0;
};

class DialogTest : public TuiTest {
 protected:
  DialogTest() : dialog(Rect(10, 2, 60, 20), "Probe") {
    name = dialog.Insert(std::make_unique<RequiredLine>(Rect(12, 2, 30, 3), 10));
    dialog.Insert(std::make_unique<Label>(Rect(1, 2, 11, 3), "~N~ame", name));
    kind = dialog.Insert(std::make_unique<RadioButtons>(
        Rect(12, 4, 30, 7), std::vector<std::string>{"~E~ins", "~Z~wei", "~D~rei"}));
    dialog.Insert(std::make_unique<Label>(Rect(1, 4, 11, 5), "~A~rt", kind));
    note = dialog.Insert(std::make_unique<StaticText>(Rect(1, 8, 30, 9), "Nur zur Ansicht"));
    flags = dialog.Insert(
        std::make_unique<CheckBoxes>(Rect(12, 9, 30, 11), std::vector<std::string>{"~F~arbe", "~G~roß"}));
    ok = dialog.Insert(std::make_unique<Button>(Rect(5, 14, 15, 16), "O~K~", cmOK, bfDefault));
    cancel = dialog.Insert(std::make_unique<Button>(Rect(20, 14, 31, 16), "Abbruch", cmCancel, bfNormal));
    dialog.SelectFirst();
  }

  void Record() {
    term.Then([this] { seen.push_back(dialog.Current()); });
  }

  Dialog dialog;
  RequiredLine* name;
  RadioButtons* kind;
  StaticText* note;
  CheckBoxes* flags;
  Button* ok;
  Button* cancel;
  std::vector<View*> seen;
};

TEST_F(DialogTest, TabFollowsInsertionOrderAndSkipsWhatCannotTakeTheFocus) {
  for (int i = 0; i < 5; ++i) {
    Record();
    term.Key(kbTab);
  }
  Record();
  term.Key(kbShiftTab);
  Record();
  term.Key(kbShiftTab);
  Record();
  term.Key(kbEsc);
  EXPECT_EQ(app.ExecView(dialog), cmCancel);
  const std::vector<View*> expected = {name, kind, flags, ok, cancel, name, cancel, ok};
  EXPECT_EQ(seen, expected);
}

TEST_F(DialogTest, DisabledCommandsAndUnselectableViewsAreSkipped) {
  app.DisableCommands({cmOK});
  Message(&dialog, evBroadcast, cmCommandSetChanged);
  name->RemoveOptions(ofSelectable);
  dialog.SelectFirst();
  for (int i = 0; i < 3; ++i) {
    Record();
    term.Key(kbTab);
  }
  Record();
  term.Key(kbEsc);
  app.ExecView(dialog);
  const std::vector<View*> expected = {kind, flags, cancel, kind};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(ok->Disabled());
}

TEST_F(DialogTest, HotKeysFocusLabelledControlsAndPressButtons) {
  term.Key(AltKey('a'));  // the label "~A~rt" focuses the radio buttons
  Record();
  term.Key(AltKey('z'));  // an item of the radio buttons: chosen and focused
  Record();
  term.Key('g');  // plain letter: the cluster has the focus, its own item
  Record();
  term.Key(AltKey('n'));  // back to the line
  Record();
  term.Type("k");  // typed into the line, not the OK button's letter
  term.Key(kbTab);
  Record();
  term.Key('k');  // plain letter while the radio buttons have the focus: the OK button
  EXPECT_EQ(app.ExecView(dialog), cmOK);
  const std::vector<View*> expected = {kind, kind, flags, name, kind};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(kind->Value(), 1u);
  EXPECT_EQ(flags->Value(), 2u);
  EXPECT_EQ(name->Text(), "k");
}

TEST_F(DialogTest, UmlautHotKeysMatchWithoutRegardToCase) {
  // The button's command ends the dialog, so the run tells which button was pressed.
  dialog.Insert(std::make_unique<Button>(Rect(35, 14, 47, 16), "~Ä~ndern", cmYes, bfNormal));
  name->SetText("x");
  term.Key(AltKey(U'ä'));
  EXPECT_EQ(app.ExecView(dialog), cmYes);
  term.Key(kbTab);
  term.Key(U'Ä');  // the plain letter, while the radio buttons have the focus
  EXPECT_EQ(app.ExecView(dialog), cmYes);
}

TEST_F(DialogTest, ValidRefusingOkKeepsTheDialogOpenAndCancelEndsIt) {
  term.Key(kbTab);
  term.Key(kbEnter);  // the default button: refused while the line is empty
  Record();
  term.Key(kbEsc);
  EXPECT_EQ(app.ExecView(dialog), cmCancel);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], name) << "the refusing line takes the focus";
}

TEST_F(DialogTest, OkEndsOnceTheControlsAgree) {
  term.Key(kbEnter);
  term.Type("Platine");
  term.Key(kbEnter);
  EXPECT_EQ(app.ExecView(dialog), cmOK);
  EXPECT_EQ(name->Text(), "Platine");
  EXPECT_FALSE(app.GetDesktop().Contains(dialog)) << "the run takes the dialog out again";
}

TEST_F(DialogTest, ModalResultsByButtonKeyAndCloseIcon) {
  struct Row {
    const char* how;
    std::function<void(VirtualTerminal&)> script;
    std::uint16_t expected;
  };
  const Row rows[] = {
      {"click on OK", [](VirtualTerminal& t) { t.Click(10 + 7, 2 + 14); }, cmOK},
      {"click on Abbruch", [](VirtualTerminal& t) { t.Click(10 + 22, 2 + 14); }, cmCancel},
      {"Esc", [](VirtualTerminal& t) { t.Key(kbEsc); }, cmCancel},
      {"close icon", [](VirtualTerminal& t) { t.Click(10 + 3, 2); }, cmCancel},
      {"Alt+F3 is no close command here",
       [](VirtualTerminal& t) {
         t.Key(AltKey(kbF3));
         t.Key(kbEnter);
       },
       cmOK},
      {"Tab to Abbruch, Enter",
       [](VirtualTerminal& t) {
         t.Key(kbShiftTab);
         t.Key(kbEnter);
       },
       cmCancel},
  };
  for (const Row& row : rows) {
    name->SetText("x");
    name->Focus();
    row.script(term);
    EXPECT_EQ(app.ExecView(dialog), row.expected) << row.how;
    EXPECT_TRUE(term.ScriptEmpty()) << row.how;
  }
}

TEST_F(DialogTest, ClicksOutsideAnyViewAndUnboundKeysChangeNothing) {
  name->SetText("x");
  term.Click(0, 0);
  term.Click(79, 24);
  term.Click(10 + 40, 2 + 12);  // inside the dialog, on no control
  term.Key(FKey(12));
  term.Key(CtrlKey('q'));
  term.Key(AltKey('q'));
  Record();
  term.Key(kbEnter);
  EXPECT_EQ(app.ExecView(dialog), cmOK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], name);
  EXPECT_EQ(name->Text(), "x");
}

TEST_F(DialogTest, LabelLightsWithItsControlAndClickFocusesIt) {
  term.Then([&] {
    // "~N~ame" from column 1 of its label: "a" lit, the hot "A" of "~A~rt" in its colour.
    EXPECT_EQ(term.AttrAt(10 + 3, 2 + 2), ColorOf(smCO80, Scheme::Gray, Role::LabelSelected));
    EXPECT_EQ(term.AttrAt(10 + 2, 2 + 4), ColorOf(smCO80, Scheme::Gray, Role::LabelShortcut));
    EXPECT_EQ(term.AttrAt(10 + 3, 2 + 4), ColorOf(smCO80, Scheme::Gray, Role::LabelNormal));
  });
  term.Click(10 + 3, 2 + 4);
  Record();
  term.Key(kbEsc);
  app.ExecView(dialog);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], kind);
}

}  // namespace
}  // namespace kovran::tui::test

// The text-mode progress window: rows kept for repainting, clipping, the activity
// indicator, the confirmed abort and the final OK.
#include "ui/windows/progress_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/tui/commands.h"
#include "platform/tui/desktop.h"
#include "platform/tui/message_box.h"
#include "platform/tui/window.h"
#include "tui_fixture.h"
#include "ui/user_interface.h"
#include "ui/windows/text_user_interface.h"

namespace kovran::tui::test {
namespace {

class ProgressWindowTest : public TuiTest {
 protected:
  // The counters outlive a window, so they are reset for each test. Otherwise the tests that count
  // calls from 1 would depend on which tests ran before them.
  ProgressWindowTest() : ui(app) { ProgressWindow::ResetSharedCounters(); }

  /// The converters' window: (10, 2) on the desktop, 60 × 15, with the abort button.
  std::unique_ptr<ProgressWindow> Open(bool withAbort = true) {
    // UI() yields the fixture's own ui member, which is installed as the user interface for as
    // long as it lives.
    return UI().OpenProgressWindow(10, 2, 60, 15, withAbort, " Konvertiere Gerber-Daten ");
  }
  /// Row y of the window (window coordinates) from its column 1, as many characters.
  std::string WindowRow(int y, int length = 58) const { return term.Text(10 + 1, 2 + y, length); }

  // Built after the inherited app it refers to and destroyed before it.
  TextUserInterface ui;
};

TEST_F(ProgressWindowTest, AppearsAtOnceWithItsTitleAndAbortButton) {
  auto window = Open();
  // No event loop has run yet, so opening the window must itself have brought it to the screen.
  EXPECT_GT(term.ShowCount(), 0);
  EXPECT_NE(term.Row(2).find(" Konvertiere Gerber-Daten "), std::string::npos) << term.Screen();
  EXPECT_NE(term.Row(2 + 12).find("Abbruch"), std::string::npos);
  window.reset();
  // Destroying the window only takes it off the desktop; the terminal shows that after the next
  // update.
  app.UpdateScreen();
  EXPECT_FALSE(term.Shows("Konvertiere")) << "destroying the window takes it off the desktop";
}

TEST_F(ProgressWindowTest, WriteTextClipsAndShowsAtOnce) {
  auto window = Open();
  window->WriteText(0, 1, 1, "links");        // X below 1 writes at column 1
  window->WriteText(70, 2, 1, "weg");         // beyond the last column: cut to nothing
  // The window is 60 wide, so the inner columns are 1 to 58 and the frame is at 59. From column 50
  // there is room for nine characters: "012345678" is written and the "9" is dropped, leaving the
  // frame intact.
  window->WriteText(50, 3, 2, "0123456789");  // cut at the frame
  window->WriteText(5, 0, 1, "Rahmen");       // rows outside the inner area are ignored
  // The window is 15 high, so row 14 is the frame and row 13 the last inner row.
  window->WriteText(5, 14, 1, "unten");       // the bottom frame row
  window->WriteText(5, 61, 1, "zu tief");
  EXPECT_EQ(WindowRow(1, 5), "links");
  EXPECT_EQ(WindowRow(2), std::string(58, ' '));
  EXPECT_EQ(term.Text(10 + 50, 2 + 3, 10), "012345678║");
  EXPECT_EQ(term.AttrAt(10 + 50, 2 + 3), ColorOf(smCO80, Scheme::Gray, Role::LabelSelected));
  EXPECT_FALSE(term.Shows("Rahmen"));
  EXPECT_FALSE(term.Shows("unten"));
}

TEST_F(ProgressWindowTest, RowsSurviveBeingCoveredAndRepainted) {
  auto window = Open();
  window->WriteText(1, 4, 1, "Datei: A.GRB");
  window->WriteText(30, 4, 2, "Zeile 17");
  // The check and the Enter are queued first because MessageBox blocks until it is answered. The
  // check runs while the box covers part of the window.
  term.Then([&] { EXPECT_TRUE(term.Shows("Ein Hinweis über dem Fenster")); });
  term.Key(kbEnter);
  MessageBox("Ein Hinweis über dem Fenster", BoxKind::Information, mbOK);
  // Forces a full repaint, so the text checked below has to come from the rows the window keeps
  // and not from what was left on the screen.
  app.Invalidate();
  app.UpdateScreen();
  // The second text starts at column 30, 29 characters into this string; with its eight characters
  // that makes 37.
  EXPECT_EQ(WindowRow(4, 37), "Datei: A.GRB                 Zeile 17");
}

TEST_F(ProgressWindowTest, AHiddenWindowLeavesTheScreenAndComesBackInFrontWithItsRows) {
  auto window = Open();
  window->WriteText(1, 4, 1, "Datei: A.GRB");
  window->SetHidden(true);
  app.UpdateScreen();
  EXPECT_FALSE(term.Shows("Konvertiere")) << term.Screen();
  EXPECT_FALSE(term.Shows("A.GRB"));
  // Another window over its place meanwhile; shown again, the progress window is in front.
  auto* other = app.GetDesktop().Insert(std::make_unique<Window>(Rect(5, 1, 75, 20), "Anderes"));
  app.UpdateScreen();
  EXPECT_TRUE(term.Shows("Anderes"));
  // The other window spans (5, 1) to (75, 20) and so covers all of (10, 2) to (70, 17). The title
  // can be seen again only if the progress window comes back in front.
  window->SetHidden(false);
  app.UpdateScreen();
  EXPECT_TRUE(term.Shows(" Konvertiere Gerber-Daten ")) << term.Screen();
  EXPECT_EQ(WindowRow(4, 12), "Datei: A.GRB");
  // The desktop owns the inserted window, so it is destroyed through the desktop and not deleted
  // here.
  app.GetDesktop().Destroy(*other);
}

TEST_F(ProgressWindowTest, SpinTurnsOnEveryFourthCallWithEveryThree) {
  auto window = Open();
  std::vector<std::string> shown;
  for (int call = 1; call <= 20; ++call) {
    window->Spin(40, 6, 2, 3);
    shown.push_back(term.Text(10 + 40, 2 + 6, 3));
  }
  // With a value of three, the indicator turns once more than three calls have gathered: calls 1
  // to 3 draw nothing, call 4 shows the first sign, and calls 8, 12, 16 and 20 show the next ones.
  // After four signs the cycle starts again.
  const std::vector<std::string> expected = {"   ", "   ",  "   ",  "[|]",  "[|]",  "[|]", "[|]",
                                             "[/]", "[/]",  "[/]",  "[/]",  "[─]",  "[─]", "[─]",
                                             "[─]", "[\\]", "[\\]", "[\\]", "[\\]", "[|]"};
  EXPECT_EQ(shown, expected);
}

TEST_F(ProgressWindowTest, AKeyDuringTheWorkAsksAndAbbruchAborts) {
  auto window = Open();
  struct Row {
    std::vector<KeyCode> answer;
    bool aborts;
  };
  // The question offers No and Abbruch, with No as the default. Enter therefore carries on, and
  // Tab moves to Abbruch first. Esc counts as Abbruch and aborts the work, not merely the
  // question.
  const Row rows[] = {
      {{'n'}, false}, {{kbEsc}, true}, {{kbEnter}, false}, {{kbTab, kbEnter}, true}, {{AltKey('n')}, false}};
  for (const Row& row : rows) {
    term.Key('x');  // typed while the work runs
    bool asked = false;
    // Stands between the key that raises the question and the keys that answer it, so it runs
    // while the question is open.
    term.Then([&] { asked = term.Shows("Funktion wirklich abbrechen ?") && term.Shows(" Bestätigung "); });
    for (KeyCode key : row.answer) term.Key(key);
    EXPECT_EQ(window->ConfirmAbort(0), row.aborts) << "answer " << row.answer.front();
    EXPECT_TRUE(asked);
  }
  EXPECT_FALSE(window->ConfirmAbort(0)) << "no new key, no question";
}

TEST_F(ProgressWindowTest, TheSharedCounterPollsOnEveryFiftiethCallAcrossWindows) {
  auto first = Open();
  // Makes 29 calls here and 20 more on the second window, 49 in all. If each window counted for
  // itself, the next call would be only the 21st and would not poll.
  for (int call = 1; call < 30; ++call) EXPECT_FALSE(first->ConfirmAbort(50));
  first.reset();
  auto second = Open();
  for (int call = 30; call < 50; ++call) EXPECT_FALSE(second->ConfirmAbort(50));
  term.Key('x');
  // An empty step that separates the key raising the question from the Esc answering it.
  term.Then([] {});
  term.Key(kbEsc);  // the 50th call overall finds the key and asks
  EXPECT_TRUE(second->ConfirmAbort(50));
}

TEST_F(ProgressWindowTest, AClickOnAbbruchIsAnAbortRequest) {
  auto window = Open();
  // Column 26 and row 12 of the window are (36, 14) on the screen. The click only makes the
  // request; the Esc queued below is the answer.
  term.Click(10 + 26, 2 + 12);  // " Abbruch " at columns 24..35 of the window
  term.Then([] {});
  term.Key(kbEsc);
  EXPECT_TRUE(window->ConfirmAbort(0));
}

TEST_F(ProgressWindowTest, WithoutAnAbortButtonNothingIsPolled) {
  auto window = Open(false);
  term.Key('x');
  EXPECT_FALSE(window->ConfirmAbort(0));
  EXPECT_FALSE(term.ScriptEmpty()) << "the key stays unread";
  term.Then([] {});
  // WaitForOk also works in a window without an abort button. It gets past the unread "x" and ends
  // with this Enter.
  term.Key(kbEnter);
  window->WaitForOk();
}

TEST_F(ProgressWindowTest, WaitForOkDiscardsTypeAheadAndEndsWithOk) {
  auto window = Open();
  window->WriteText(1, 1, 1, "Konversion beendet");
  // The step below divides type-ahead from the real answer. If this Enter were accepted, WaitForOk
  // would return early and the script would not be empty at the end.
  term.Key(kbEnter);  // typed during the work: must not close the final window
  term.Key(kbEsc);
  term.Then([&] {
    EXPECT_TRUE(term.Shows(" Ok "));
    EXPECT_FALSE(term.Shows("Abbruch"));
    EXPECT_TRUE(term.Shows("Konversion beendet"));
  });
  term.Key(kbEnter);
  window->WaitForOk();
  EXPECT_TRUE(term.ScriptEmpty());
  app.UpdateScreen();
  EXPECT_FALSE(term.Shows(" Ok ")) << "the OK button goes once the window is confirmed";
  EXPECT_TRUE(term.Shows("Konversion beendet")) << "the window stays until its owner destroys it";
}

TEST_F(ProgressWindowTest, TheColoursFollowTheScreenMode) {
  auto window = Open();
  window->WriteText(1, 1, 1, "normal");
  window->WriteText(1, 2, 2, "hell");
  EXPECT_EQ(term.AttrAt(11, 3), ColorOf(smCO80, Scheme::Gray, Role::StaticText));
  EXPECT_EQ(term.AttrAt(11, 4), ColorOf(smCO80, Scheme::Gray, Role::LabelSelected));
  // Neither row is written again after the switch. The window looks up the attribute when it
  // repaints, so text written in colour mode takes the attribute of the new mode.
  app.SetScreenMode(smBW80);
  app.UpdateScreen();
  EXPECT_EQ(term.AttrAt(11, 4), ColorOf(smBW80, Scheme::Gray, Role::LabelSelected));
}

TEST_F(ProgressWindowTest, MessageBoxesOfTheSeamCarryTheirTitles) {
  for (MessageKind kind : {MessageKind::Warning, MessageKind::Error, MessageKind::Information,
                           MessageKind::Confirmation, MessageKind::FatalError}) {
    bool titled = false;
    term.Then([&] { titled = term.Shows(" " + std::string(MessageTitle(kind)) + " "); });
    // Esc gives cmCancel even though the box has only an OK button.
    term.Key(kbEsc);
    EXPECT_EQ(UI().MessageBox("Text", kind, mbOK), cmCancel);
    EXPECT_TRUE(titled) << MessageTitle(kind);
  }
}

TEST_F(ProgressWindowTest, TheOutputPromptStandsInTheWindowAndAbbruchGivesNoName) {
  auto window = Open();
  term.Then([&] {
    // Window coordinates: the label at (1, 9), the line at (18, 9); the buttons on rows
    // 12 and 13 at x = (60 - 24) / 3 = 12 and 2x + 12 = 36; the abort button is gone.
    EXPECT_EQ(WindowRow(9, 16), " Ausgabe-Datei: ");
    EXPECT_NE(WindowRow(9).find("BOARD.PS"), std::string::npos) << WindowRow(9);
    EXPECT_NE(term.Text(10 + 12, 2 + 12, 12).find("Ok"), std::string::npos) << term.Screen();
    EXPECT_NE(term.Text(10 + 36, 2 + 12, 12).find("Abbruch"), std::string::npos) << term.Screen();
    // The prompt's buttons take columns 12 to 23 and 36 to 47. The abort button's place, 24 to 35,
    // lies exactly between them and must be empty.
    EXPECT_EQ(term.Text(10 + 24, 2 + 12, 12).find("Abbruch"), std::string::npos)
        << "the abort button stands aside";
    term.Key(kbEsc);
  });
  // An empty result means that no name was given, although a name was proposed.
  EXPECT_EQ(UI().AskOutputFile(*window, "/tmp/BOARD.PS", ".PS"), "");
  app.UpdateScreen();
  EXPECT_FALSE(term.Shows("Ausgabe-Datei:"));
  EXPECT_NE(term.Row(2 + 12).find("Abbruch"), std::string::npos) << "the abort button is back";
}

TEST_F(ProgressWindowTest, TheOutputPromptCompletesTheExtension) {
  auto window = Open();
  const std::string dir = ::testing::TempDir();
  // The name is typed without an extension, so the one passed to AskOutputFile is added.
  term.Type(dir + "/kovran-prompt-NEU");
  term.Key(kbEnter);
  EXPECT_EQ(UI().AskOutputFile(*window, "", ".DXF"), dir + "/kovran-prompt-NEU.DXF");
}

TEST_F(ProgressWindowTest, ThePanelOutputAsksOnRowTwoAboveItsStatusRows) {
  auto window = Open();
  const std::string name = ::testing::TempDir() + "/kovran-panel-NUTZEN.P01";
  term.Then([&] {
    EXPECT_EQ(WindowRow(2, 16), " Ausgabe-Datei: ");
    EXPECT_NE(WindowRow(2).find("kovran-panel-NUTZEN.P01"), std::string::npos) << WindowRow(2);
    EXPECT_EQ(WindowRow(9).find("Ausgabe-Datei"), std::string::npos) << WindowRow(9);
    term.Key(kbEnter);
  });
  // The last argument is the window row of the prompt; without it the prompt stands on row 9, as
  // in the test above. The proposed name already has an extension, so Enter returns it with ".P01"
  // and ".PS" is not used.
  EXPECT_EQ(UI().AskOutputFile(*window, name, ".PS", 2), name);
}

}  // namespace
}  // namespace kovran::tui::test

/*
 * Checks how message texts receive their parameters, how the current user interface is swapped and
 * restored, and what the scripted and the plain interface answer and print. UI() yields the
 * interface installed at the moment: a ScriptedUI puts itself there for its lifetime, and
 * SetUserInterface exchanges it by hand. PlainUserInterface is built on a string stream, so its
 * boxes and progress rows can be compared to the letter. Boxes and progress window share that
 * stream, which makes the order in which pending rows are flushed part of the result.
 */
#include "ui/user_interface.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/scripted_ui.h"
#include "ui/plain_ui.h"
#include "ui/progress_window.h"

namespace kovran {
namespace {

TEST(FormatMessage, PutsParametersInTheirPlaces) {
  // `number` decides which of `d` and `s` is passed; the other one is just a filler in its row.
  struct Row {
    std::string text;
    bool number;
    std::string s;
    long d;
    std::string expected;
  };
  // A place of the wrong kind vanishes instead of staying in the text: "%D Blenden in %S" with the
  // string "X" gives " Blenden in X". Lower-case %s counts as a string place, while lower-case %d
  // stays as text.
  const Row rows[] = {
      {"Datei %S nicht gefunden !", false, "A.GRB", 0, "Datei A.GRB nicht gefunden !"},
      {"Datei  (%s) nicht gefunden !", false, "a.too", 0, "Datei  (a.too) nicht gefunden !"},
      {"%S", false, "", 0, ""},
      {"%S und %S", false, "X", 0, "X und "},  // a second string is missing
      {"%D Blenden in %S", false, "X", 0, " Blenden in X"},
      {"Zeile %D", true, "", 42, "Zeile 42"},
      {"%D%D", true, "", -7, "-7"},
      {"%S: %D", true, "", 3, ": 3"},
      {"100% sicher %d %", false, "X", 0, "100% sicher %d %"},  // other % sequences stay
      {"Ende %", true, "", 1, "Ende %"},
      {"ä%Sö", false, "ü", 0, "äüö"},
  };
  for (const Row& row : rows) {
    std::string got = row.number ? FormatMessage(row.text, row.d) : FormatMessage(row.text, row.s);
    EXPECT_EQ(got, row.expected) << "text \"" << row.text << "\"";
  }
}

TEST(FormatMessage, TwoNumbersTakeTheirPlacesInOrder) {
  EXPECT_EQ(FormatMessage("Wert muß im Bereich %D bis %D liegen.", 1, 8),
            "Wert muß im Bereich 1 bis 8 liegen.");
  EXPECT_EQ(FormatMessage("%D %S %D %D", -3, 7), "-3  7 ");  // a string place and a third number stay empty
}

TEST(MessageTitle, NamesEveryKind) {
  EXPECT_EQ(MessageTitle(MessageKind::Warning), "Warnung");
  EXPECT_EQ(MessageTitle(MessageKind::Error), "Fehler");
  EXPECT_EQ(MessageTitle(MessageKind::Information), "Hinweis");
  EXPECT_EQ(MessageTitle(MessageKind::Confirmation), "Bestätigung");
  EXPECT_EQ(MessageTitle(MessageKind::FatalError), "Fataler Fehler");
}

TEST(UserInterface, ScriptedUiIsInstalledForItsLifetime) {
  UserInterface* before = &UI();
  {
    test::ScriptedUI ui;
    EXPECT_EQ(&UI(), &ui);
    ErrorBox("Datei X nicht gefunden !");
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Datei X nicht gefunden !");
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
    // ErrorBox passes no button set here, so the box must come with OK alone.
    EXPECT_EQ(ui.Messages[0].Buttons, static_cast<unsigned>(mbOK));
  }
  EXPECT_EQ(&UI(), before);
}

TEST(UserInterface, NullRestoresThePlainInterface) {
  test::ScriptedUI ui;
  // The call hands back the interface it replaces; passing that pointer in again undoes the swap.
  UserInterface* previous = SetUserInterface(nullptr);
  EXPECT_EQ(previous, &ui);
  EXPECT_NE(dynamic_cast<PlainUserInterface*>(&UI()), nullptr);
  SetUserInterface(previous);
  EXPECT_EQ(&UI(), &ui);
}

TEST(ScriptedUI, AnswersInOrderThenByTheButtons) {
  test::ScriptedUI ui;
  // Queued answers are used up first and are not checked against the buttons: "b" gets cmNo
  // although it offers Yes and Cancel. From "c" on the queue is empty and the buttons decide.
  ui.Answers = {cmYes, cmNo};
  EXPECT_EQ(UI().MessageBox("a", MessageKind::Warning, mbYes | mbCancel), cmYes);
  EXPECT_EQ(UI().MessageBox("b", MessageKind::Warning, mbYes | mbCancel), cmNo);
  EXPECT_EQ(UI().MessageBox("c", MessageKind::Warning, mbYes | mbCancel), cmCancel);
  EXPECT_EQ(UI().MessageBox("d", MessageKind::Information, mbOK), cmOK);
  ASSERT_EQ(ui.Messages.size(), 4u);
  EXPECT_EQ(ui.Messages[2].Text, "c");
}

TEST(PlainUserInterface, TakesTheAnswerThatLosesNothing) {
  struct Row {
    unsigned buttons;
    std::uint16_t expected;
  };
  // The rows fit one order of preference: OK before Cancel, No before Cancel and Yes, Cancel
  // before Yes, and Cancel when there is no button.
  const Row rows[] = {
      {mbOK, cmOK},
      {mbYes | mbCancel, cmCancel},  // overwrite question: the file stays
      {mbNo | mbCancel, cmNo},       // abort question: the work goes on
      {mbYes | mbNo, cmNo},
      {mbOK | mbCancel, cmOK},
      {mbYes, cmYes},
      {0, cmCancel},
  };
  std::ostringstream out;
  PlainUserInterface plain(out);
  for (const Row& row : rows)
    EXPECT_EQ(plain.MessageBox("?", MessageKind::Warning, row.buttons), row.expected)
        << "buttons " << row.buttons;
}

TEST(PlainUserInterface, WritesBoxesAsLines) {
  std::ostringstream out;
  PlainUserInterface plain(out);
  plain.MessageBox("Datei X.COD nicht gefunden !", MessageKind::Error, mbOK);
  // \r breaks the text, and the lines after the first are indented by two blanks. The answer line
  // appears for the boxes with a choice, not for the one with OK alone.
  plain.MessageBox("Datei A.PS\rexistiert bereits \rÜberschreiben ?", MessageKind::Warning, mbYes | mbNo);
  plain.MessageBox("Datei A.PS überschreiben ?", MessageKind::Warning, mbYes | mbCancel);
  EXPECT_EQ(out.str(),
            "Fehler: Datei X.COD nicht gefunden !\n"
            "Warnung: Datei A.PS\n"
            "  existiert bereits \n"
            "  Überschreiben ?\n"
            "  -> Nein\n"
            "Warnung: Datei A.PS überschreiben ?\n"
            "  -> Abbruch\n");
}

TEST(PlainUserInterface, ProgressRowsPrintOnceWhenFlushed) {
  // Columns 2..6, 10..15 and 40..42 written; the blank column 1 is not printed.
  const std::string counterRow = "Zeile     5000" + std::string(24, ' ') + "[|]\n";
  std::ostringstream out;
  PlainUserInterface plain(out);
  {
    auto window = plain.OpenProgressWindow(10, 2, 60, 15, true, " Konvertiere Gerber-Daten ");
    window->WriteText(2, 3, 1, "Datei: A.GRB");
    // Row 5 is rewritten 5001 times but must be printed once, in its last state. The number fills
    // columns 10 to 15, so 5000 has two blanks before it.
    for (int i = 0; i <= 5000; ++i) {
      window->WriteText(2, 5, 1, "Zeile");
      window->WriteReal(10, 5, 2, i, 6, 0, false);
      window->Spin(40, 5, 1, 0);
      EXPECT_FALSE(window->ConfirmAbort(0));
    }
    EXPECT_EQ(out.str(), "Konvertiere Gerber-Daten\n");  // nothing of the rows before a flush
    window->WaitForOk();
    EXPECT_EQ(out.str(), "Konvertiere Gerber-Daten\nDatei: A.GRB\n" + counterRow);
    window->WriteText(2, 7, 1, "Konversion abgebrochen !");
    window->WriteText(2, 9, 1, "                ");  // blank rows print nothing
    // The box must flush the pending row first, or the error would be printed ahead of the abort
    // line.
    plain.MessageBox("Schreibfehler in Datei A.PS  !", MessageKind::Error, mbOK);
    window->WriteText(2, 7, 1, "Konversion abgebrochen !");
  }
  EXPECT_EQ(out.str(),
            "Konvertiere Gerber-Daten\n"
            "Datei: A.GRB\n" +
                counterRow +
                "Konversion abgebrochen !\n"
                "Fehler: Schreibfehler in Datei A.PS  !\n");  // the same text again is no change
}

}  // namespace
}  // namespace kovran

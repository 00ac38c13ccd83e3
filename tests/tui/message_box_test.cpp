// Message boxes: size, place, title, buttons and answers.
#include "platform/tui/message_box.h"

#include <gtest/gtest.h>

#include "platform/tui/commands.h"
#include "tui_fixture.h"

namespace kovran::tui::test {
namespace {

TEST(MessageBoxBounds, FortyWideSevenHighPlusLineBreaksCentredAndLimited) {
  struct Row {
    const char* text;
    Point desktop;
    Rect expected;
  };
  const Row rows[] = {
      {"Zu viele Dateien.", {80, 23}, Rect(20, 8, 60, 15)},
      {"Datei X\rexistiert bereits \rÜberschreiben ?", {80, 23}, Rect(20, 7, 60, 16)},
      {"\r\r\r\r\r\r\r\r\r\r\r\r\r\r", {80, 23}, Rect(20, 3, 60, 20)},  // 21 rows, limited to 23 - 6
      {"a\rb", {100, 40}, Rect(30, 16, 70, 24)},
      {"a", {40, 8}, Rect(0, 1, 40, 6)},  // a low desktop still holds the buttons
      // A desktop smaller than the box: its title bar and close icon stay in view.
      {"a", {30, 4}, Rect(0, 0, 40, 5)},
      {"a", {36, 23}, Rect(0, 8, 40, 15)},
      // 35 columns of text: two rows wrap into four, the box grows by two.
      {"Datei  (/tmp/verzeichnis/unterverzeichnis/platine.grb) nicht gefunden !",
       {80, 23},
       Rect(20, 7, 60, 16)},
  };
  for (const Row& row : rows) EXPECT_EQ(MessageBoxBounds(row.text, row.desktop), row.expected) << row.text;
}

TEST(BoxTitle, EveryKind) {
  EXPECT_EQ(BoxTitle(BoxKind::Warning), "Warnung");
  EXPECT_EQ(BoxTitle(BoxKind::Error), "Fehler");
  EXPECT_EQ(BoxTitle(BoxKind::Information), "Hinweis");
  EXPECT_EQ(BoxTitle(BoxKind::Confirmation), "Bestätigung");
  EXPECT_EQ(BoxTitle(BoxKind::FatalError), "Fataler Fehler");
}

class MessageBoxTest : public TuiTest {};

TEST_F(MessageBoxTest, ShowsTitleTextAndGermanButtonsOnTheDesktop) {
  term.Then([&] {
    // The desktop is the whole screen here (80 × 25): 9 rows high, the box stands at
    // (20, 8); the text from (23, 10), the buttons on row 14.
    EXPECT_EQ(term.Text(20, 8, 40), "╔═[■]" + std::string("══════════") + " Warnung " + "═══════════════╗");
    EXPECT_EQ(term.Text(23, 10, 10), "Datei A.PS");
    EXPECT_EQ(term.Text(23, 11, 18), "existiert bereits ");
    EXPECT_EQ(term.Text(23, 12, 15), "Überschreiben ?");
    EXPECT_EQ(term.Text(20, 14, 40), "║     Ja    ▄    Nein   ▄   Abbruch ▄  ║");
  });
  term.Key(kbEnter);  // the first button is the default
  EXPECT_EQ(MessageBox("Datei A.PS\rexistiert bereits \rÜberschreiben ?", BoxKind::Warning,
                       mbYes | mbNo | mbCancel),
            cmYes);
}

TEST_F(MessageBoxTest, AnswersByButtonLetterAndEsc) {
  struct Row {
    KeyCode key;
    unsigned buttons;
    std::uint16_t expected;
  };
  const Row rows[] = {
      {'n', mbNo | mbCancel, cmNo},
      {AltKey('n'), mbNo | mbCancel, cmNo},
      {kbEsc, mbNo | mbCancel, cmCancel},
      {kbEnter, mbNo | mbCancel, cmNo},
      {'j', mbYes | mbNo, cmYes},
      {'k', mbOK, cmOK},
      {kbEsc, mbOK, cmCancel},
  };
  for (const Row& row : rows) {
    term.Key(row.key);
    EXPECT_EQ(MessageBox("Funktion wirklich abbrechen ?", BoxKind::Confirmation, row.buttons), row.expected)
        << "key " << row.key;
  }
}

TEST_F(MessageBoxTest, LongRowsWrapAtBlanks) {
  term.Then([&] {
    // Two rows of text: the box is 8 high, at row 8.
    EXPECT_EQ(term.Text(23, 10, 32), "Wert muß im Bereich 0.001 bis 1 ");
    EXPECT_EQ(term.Text(23, 11, 8), "liegen. ");
  });
  term.Key(kbEnter);
  MessageBox("Wert muß im Bereich 0.001 bis 1 liegen.", BoxKind::Error, mbOK);
}

TEST(MessageBoxWithoutApplication, AnswersCancel) {
  EXPECT_EQ(MessageBox("x", BoxKind::Error, mbOK), cmCancel);
}

}  // namespace
}  // namespace kovran::tui::test

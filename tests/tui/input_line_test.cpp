// Editing in an input line: typing, cursor keys, selection, overwrite, scrolling, paste.
#include "platform/tui/input_line.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/cp437.h"
#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "platform/tui/window.h"
#include "tui_fixture.h"

namespace kovran::tui::test {
namespace {

class InputLineTest : public TuiTest {
 protected:
  InputLineTest() : dialog(Rect(0, 0, 40, 8), "Eingabe") {
    // Ten visible characters (columns 1..10 of a 12-wide line), at most 20 in all.
    line = dialog.Insert(std::make_unique<InputLine>(Rect(2, 2, 14, 3), 20));
    dialog.Insert(std::make_unique<Button>(Rect(20, 4, 30, 6), "O~K~", cmOK, bfDefault));
    dialog.SelectFirst();
  }

  /// The characters the line shows, marks included.
  std::string Shown() const { return term.Text(2, 2, 12); }

  std::string Run() {
    term.Key(kbEnter);
    app.ExecView(dialog);
    return line->Text();
  }

  Dialog dialog;
  InputLine* line;
};

TEST_F(InputLineTest, EditingKeys) {
  struct Row {
    const char* initial;
    std::vector<KeyCode> keys;
    const char* expected;
  };
  const Row rows[] = {
      {"", {'a', 'b', 'c'}, "abc"},
      {"alt", {'n', 'e', 'u'}, "neu"},  // focusing selects all: typing replaces it
      {"abc", {kbEnd, kbLeft, kbBack}, "ac"},
      {"abc", {kbHome, kbDel, 'X'}, "Xbc"},
      {"abc", {kbHome, kbIns, 'X', 'Y'}, "XYc"},  // overwrite
      {"abcdef", {kbHome, kbRight, ShiftKey(kbRight), ShiftKey(kbRight), kbDel}, "adef"},
      {"abcdef", {kbEnd, ShiftKey(kbHome), 'z'}, "z"},
      {"eins zwei", {kbEnd, CtrlKey(kbLeft), kbBack}, "einszwei"},
      {"abc", {CtrlKey('y'), 'q'}, "q"},
      {"abc", {kbEnd, CtrlKey('a'), 0x1B}, "abc"},  // control characters never go in
      {"", {U'ä', U'ß', U'€'}, "äß€"},
  };
  for (const Row& row : rows) {
    line->SetText(row.initial);
    for (KeyCode key : row.keys) term.Key(key);
    EXPECT_EQ(Run(), row.expected) << "initial \"" << row.initial << "\"";
  }
}

TEST_F(InputLineTest, MaximumLengthHoldsInInsertAndPaste) {
  term.Type("12345678901234567890XYZ");
  term.Paste("more");
  EXPECT_EQ(Run(), "12345678901234567890");
}

TEST_F(InputLineTest, PastedTextLeavesControlCharactersOut) {
  term.Paste("a\tb\r\nc\x1b[1m\x07");
  EXPECT_EQ(Run(), "abc[1m");
}

// A line for a stored text takes only what code page 437 holds; anything else beeps.
TEST_F(InputLineTest, CodePageFilterRefusesWithABeep) {
  struct Row {
    const char* initial;
    std::vector<KeyCode> keys;
    const char* pasted;
    const char* expected;
    int beeps;
  };
  const Row rows[] = {
      {"", {U'ä', U'ö', U'ü', U'ß', U'Ä', U'Ö', U'Ü', U'─', U'±'}, "", "äöüßÄÖÜ─±", 0},
      {"", {'L', U'€', U'ö'}, "", "Lö", 1},
      {"", {U'β', U'\u2126', U'ł'}, "", "", 3},  // beta and ohm sign (look-alikes), a Polish l
      {"alt", {U'€'}, "", "alt", 1},             // a refused key keeps the selected text
      {"alt", {U'€', 'n'}, "", "n", 1},
      {"", {}, "Grüße €uro ✓", "Grüße uro ", 1},  // one beep for a paste
      {"", {}, "Lötaugen", "Lötaugen", 0},
  };
  line->SetCharFilter(IsCp437Character);
  for (const Row& row : rows) {
    line->SetText(row.initial);
    const int before = term.Beeps();
    for (KeyCode key : row.keys) term.Key(key);
    if (*row.pasted != '\0') term.Paste(row.pasted);
    EXPECT_EQ(Run(), row.expected) << "initial \"" << row.initial << "\", pasted \"" << row.pasted << "\"";
    EXPECT_EQ(term.Beeps() - before, row.beeps) << "initial \"" << row.initial << "\"";
  }

  line->SetCharFilter(nullptr);
  line->SetText("");
  term.Key(U'€');
  EXPECT_EQ(Run(), "€");
}

TEST_F(InputLineTest, LongTextScrollsWithTheCursorBehindMarks) {
  term.Type("abcdefghijklmno");
  term.Then([&] {
    EXPECT_EQ(Shown(), "◄ghijklmno  ");
    EXPECT_EQ(term.CursorPosition(), (Point{2 + 10, 2}));
    EXPECT_TRUE(term.CursorShown());
  });
  term.Key(kbHome);
  term.Then([&] { EXPECT_EQ(Shown(), " abcdefghij►"); });
  term.Key(kbEnter);
  app.ExecView(dialog);
}

TEST_F(InputLineTest, MouseClickPlacesTheCursorAndDragSelects) {
  line->SetText("abcdefgh");
  line->SelectAll(false);
  term.Click(2 + 3, 2);  // between "b" and "c"
  term.Key('X');
  term.MouseDown(2 + 1, 2);
  term.MouseMove(2 + 2, 2);
  term.MouseMove(2 + 4, 2);
  term.MouseUp(2 + 4, 2);
  term.Key(kbDel);
  EXPECT_EQ(Run(), "cdefgh");  // "abXcdefgh" less the dragged "abX"
}

TEST_F(InputLineTest, TheSelectionShowsInItsColour) {
  line->SetText("abc");
  term.Then([&] {
    EXPECT_EQ(term.AttrAt(3, 2), ColorOf(smCO80, Scheme::Gray, Role::InputSelected));
    EXPECT_EQ(term.AttrAt(6, 2), ColorOf(smCO80, Scheme::Gray, Role::InputNormal));
  });
  term.Key(kbEnter);
  app.ExecView(dialog);
}

}  // namespace
}  // namespace kovran::tui::test

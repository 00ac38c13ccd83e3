// The validated input lines on the virtual screen: the key filter, the bounds, the
// file-name checks and every message.
#include "ui/windows/validated_input_lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/real48.h"
#include "files/file_access.h"
#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "platform/tui/window.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "tui_fixture.h"

namespace kovran::tui::test {
namespace {

/// `x` as a six-byte real holds it.
double AsStored(double x) { return DecodeReal48(EncodeReal48(x).data()); }

// The dialog lives for the whole test and can be run several times; a line keeps its text from one
// run to the next until it is dropped. `dialog` is declared last, so it is destroyed first, while
// `ui`, `app` and `term` still exist.
class ValidatedLineTest : public TuiTest {
 protected:
  // OK is the default button, so Enter presses it while the focus stays on the input line.
  // Accepted and Refusal depend on that.
  ValidatedLineTest() : dialog(Rect(0, 0, 60, 8), "Eingabe") {
    dialog.Insert(std::make_unique<Button>(Rect(40, 4, 50, 6), "O~K~", cmOK, bfDefault));
  }

  // The dialog owns the line, so the returned pointer holds only until Drop. The focus is set
  // last, because the typed keys have to reach the new line and not the button.
  template <typename Line, typename... Args>
  Line* Add(Args&&... args) {
    Line* line = dialog.Insert(std::make_unique<Line>(Rect(2, 2, 30, 3), std::forward<Args>(args)...));
    dialog.SelectFirst();
    line->Focus();
    return line;
  }

  /// Types `keys` and presses OK, expecting the dialog to end with it and no message.
  bool Accepted(std::string_view keys) {
    // The keys only queue up here and are worked off once ExecView runs the dialog. They have to
    // be queued before that call, as it returns only when the dialog has ended.
    term.Type(keys);
    term.Key(kbEnter);
    const std::size_t before = ui.Messages.size();
    return app.ExecView(dialog) == cmOK && ui.Messages.size() == before;
  }

  /// Types `keys`, presses OK and answers the one box that comes with `answer`: the
  /// box's text. The dialog is then cancelled, unless `answerEnds` (the answer lets it
  /// end with OK).
  std::string Refusal(std::string_view keys, std::uint16_t answer = cmOK, bool answerEnds = false) {
    term.Type(keys);
    term.Key(kbEnter);
    // A refused OK leaves the dialog open, so an Esc has to follow to end ExecView. If the answer
    // itself ends the dialog, no Esc is queued, since it would be left over for the next run.
    if (!answerEnds) term.Key(kbEsc);
    ui.Answers.push_back(answer);
    const std::size_t before = ui.Messages.size();
    EXPECT_EQ(app.ExecView(dialog), answerEnds ? cmOK : cmCancel) << keys;
    // The count comes back as text, so a missing or a second box fails the caller's comparison
    // with a readable value such as "(0 boxes)".
    if (ui.Messages.size() != before + 1)
      return "(" + std::to_string(ui.Messages.size() - before) + " boxes)";
    return ui.Messages.back().Text;
  }

  /// Takes a line out of the dialog again, destroying it.
  void Drop(View* line) { dialog.Remove(*line); }

  kovran::test::ScriptedUI ui;
  Dialog dialog;
};

// Two refusals are told apart: a text that is no whole number, and a number out of range. "4-"
// passes the key filter, which lets a minus through at any place, and fails only when it is read.
// Eleven nines are digits throughout but too large to be read, so they count as no number and not
// as out of range.
TEST_F(ValidatedLineTest, IntegerLineFiltersKeysAndKeepsItsRange) {
  struct Row {
    const char* typed;
    const char* message;  // empty: accepted
  };
  const Row rows[] = {
      {"1", ""},
      {"8", ""},
      {"9", "Wert muß im Bereich 1 bis 8 liegen."},
      {"0", "Wert muß im Bereich 1 bis 8 liegen."},
      {"", "Wert muß im Bereich 1 bis 8 liegen."},  // empty reads as 0
      {"-", "Bitte geben Sie eine ganzzahligen Wert ein !"},
      {"4-", "Bitte geben Sie eine ganzzahligen Wert ein !"},
      {"99999999999", "Bitte geben Sie eine ganzzahligen Wert ein !"},
  };
  for (const Row& row : rows) {
    auto* line = Add<TIntInputLine>(12, 1, 8);
    if (*row.message == '\0') {
      EXPECT_TRUE(Accepted(row.typed)) << row.typed;
    } else {
      EXPECT_EQ(Refusal(row.typed), row.message) << row.typed;
      // A refusal leaves the whole text selected; for the empty text both sides are 0.
      EXPECT_EQ(line->SelectionEnd() - line->SelectionStart(), static_cast<int>(line->Text().size()));
    }
    Drop(line);
  }
}

TEST_F(ValidatedLineTest, NumberLinesBeepAtOtherCharacters) {
  auto* integer = Add<TIntInputLine>(12, -100, 100);
  // x and a are dropped with a beep each, which leaves "12-". The paste passes the same filter
  // character by character and adds "35", so the line holds permitted characters only and still is
  // no number.
  term.Type("1x2a-");
  term.Paste("3.5");
  EXPECT_EQ(Refusal(""), "Bitte geben Sie eine ganzzahligen Wert ein !");
  EXPECT_EQ(integer->Text(), "12-35");
  EXPECT_EQ(term.Beeps(), 3);  // x, a and the pasted point
  Drop(integer);

  auto* real = Add<TRealInputLine>(12, -1e6, 1e6);
  // The real line lets the point, the e and the minus through, but neither the x nor the plus. The
  // terminal counts its beeps over the whole test: 3 from above and 2 from here make 5.
  EXPECT_TRUE(Accepted("1.5e-3x+"));
  EXPECT_EQ(real->Text(), "1.5e-3");
  EXPECT_EQ(real->Value(), AsStored(1.5e-3));
  EXPECT_EQ(term.Beeps(), 5);
  Drop(real);
}

// At the bound 1, an excess of 5e-9 still passes and one of 2e-8 does not, while the message names
// the plain bounds. "1e" lacks its exponent digits and "1e999" is beyond a double, so both count
// as no number. The empty text reads as 0, which lies outside -5 to -1.
TEST_F(ValidatedLineTest, RealLineWidensItsBoundsAndShowsThemAsRealText) {
  struct Row {
    double min, max;
    const char* typed;
    const char* message;  // empty: accepted
  };
  const Row rows[] = {
      {0.001, 1.0, "1", ""},
      {0.001, 1.0, "0.001", ""},
      {0.001, 1.0, "1e-2", ""},
      {0.001, 1.0, "1.000000005", ""},     // within the widened upper bound
      {0.001, 1.0, "0.000999999995", ""},  // and the widened lower one
      {0.001, 1.0, "1.00000002", "Wert muß im Bereich 0.001 bis 1 liegen."},
      {0.001, 1.0, "1.01", "Wert muß im Bereich 0.001 bis 1 liegen."},
      {0.001, 1.0, "0.0009", "Wert muß im Bereich 0.001 bis 1 liegen."},
      {0.001, 1.0, "1..2", "Bitte geben Sie eine Fließkommazahl ein !"},
      {0.001, 1.0, "1e", "Bitte geben Sie eine Fließkommazahl ein !"},
      {0.001, 1.0, "1e999", "Bitte geben Sie eine Fließkommazahl ein !"},
      {-5.0, 5.0, "-5", ""},
      {-5.0, 5.0, "5", ""},
      {-5.0, 5.0, "-5.001", "Wert muß im Bereich -5 bis 5 liegen."},
      {-5.0, -1.0, "", "Wert muß im Bereich -5 bis -1 liegen."},
  };
  for (const Row& row : rows) {
    auto* line = Add<TRealInputLine>(20, row.min, row.max);
    if (*row.message == '\0') {
      EXPECT_TRUE(Accepted(row.typed)) << row.typed << " in " << row.min << ".." << row.max;
    } else {
      EXPECT_EQ(Refusal(row.typed), row.message) << row.typed << " in " << row.min << ".." << row.max;
    }
    Drop(line);
  }
}

TEST_F(ValidatedLineTest, ValuesGoInAsSelectedTextAndComeBack) {
  auto* integer = Add<TIntInputLine>(12, -100, 100);
  integer->SetValue(-42);
  EXPECT_EQ(integer->Text(), "-42");
  EXPECT_TRUE(integer->HasSelection());
  EXPECT_EQ(integer->Value(), -42);
  Drop(integer);
  auto* real = Add<TRealInputLine>(12, 0.0, 10.0);
  // 2.54 has no exact binary form and a six-byte real rounds it more coarsely than a double does,
  // so a comparison with the plain literal would fail.
  real->SetValue(2.54);
  EXPECT_EQ(real->Text(), "2.54");
  EXPECT_EQ(real->Value(), AsStored(2.54));  // what a saved and loaded setting holds
  Drop(real);
}

TEST_F(ValidatedLineTest, NonEmptyLineRefusesAnEmptyTextButNotCancel) {
  auto* line = Add<TNonEmptyInputLine>(20);
  EXPECT_EQ(Refusal(""), "Leereingabe nicht möglich.");
  EXPECT_TRUE(Accepted("UNTEN"));

  // The text is empty again, yet Esc ends the dialog without a box: the check belongs to OK alone.
  line->SetText("");
  term.Key(kbEsc);
  EXPECT_EQ(app.ExecView(dialog), cmCancel);
  EXPECT_EQ(ui.Messages.size(), 1u);  // only the refusal above
  Drop(line);
}

class FileNameLineTest : public ValidatedLineTest {
 protected:
  std::string Path(const std::string& name) const { return dir.File(name); }
  // The content serves as a marker: reading "alt" back shows that a check left the file as it was.
  void MakeFile(const std::string& name) { dir.Write(name, "alt"); }

  kovran::test::TempDir dir;
};

TEST_F(FileNameLineTest, NameWithoutExtensionGetsTheDefaultAndNoProbeStays) {
  auto* line = Add<TFileNameInputLine>(79, 4, false, ".BLD");
  line->SetText(Path("BOARD"));
  // OK puts the name with its extension back into the line. Testing whether that name can be
  // created must leave no file behind.
  EXPECT_TRUE(Accepted(""));
  EXPECT_EQ(line->Text(), Path("BOARD.BLD"));
  EXPECT_FALSE(std::filesystem::exists(Path("BOARD.BLD")));
  Drop(line);
}

TEST_F(FileNameLineTest, AnExistingFileIsAskedAboutUnlessAccepted) {
  MakeFile("BOARD.BLD");
  auto* asking = Add<TFileNameInputLine>(79, 4, false, ".BLD");
  asking->SetText(Path("BOARD"));
  // With No the dialog stays open and the name is selected. The second run asks again, and its box
  // shows that the extension is not added twice; Yes then lets the dialog end with OK.
  EXPECT_EQ(Refusal("", cmNo), "Datei " + Path("BOARD.BLD") + "\rexistiert bereits \rÜberschreiben ?");
  EXPECT_TRUE(asking->HasSelection());
  EXPECT_EQ(Refusal("", cmYes, true), "Datei " + Path("BOARD.BLD") + "\rexistiert bereits \rÜberschreiben ?");
  Drop(asking);

  auto* accepting = Add<TFileNameInputLine>(79, 4, true, ".BLD");
  accepting->SetText(Path("BOARD.BLD"));
  EXPECT_TRUE(Accepted(""));
  EXPECT_EQ(dir.Read("BOARD.BLD"), "alt");  // only probed, never changed
  Drop(accepting);
}

TEST_F(FileNameLineTest, RefusesWriteProtectedAndUncreatableNames) {
  MakeFile("FEST.PS");
  // Root opens any file: the test's probe answers as for a read-only one (and as for
  // a missing file elsewhere).
  ScopedProbeOverride probe(
      [&](const std::string& name, FileAccess) { return name == Path("FEST.PS") ? EACCES : ENOENT; });
  auto* line = Add<TFileNameInputLine>(79, 4, false, ".PS");
  line->SetText(Path("FEST"));
  EXPECT_EQ(Refusal(""), "Datei " + Path("FEST.PS") + "\rist schreibgeschützt.");
  // The override gives ENOENT for this name whatever access is asked for, creation included, so
  // the line reports that the file cannot be created.
  line->SetText(Path("FEHLT/BOARD"));
  EXPECT_EQ(Refusal(""), "Datei " + Path("FEHLT/BOARD.PS") + "\rkann nicht angelegt werden.");
  Drop(line);
}

TEST_F(FileNameLineTest, AWildcardOpensTheFileDialogOverTheDefaultExtension) {
  MakeFile("A.PS");
  const std::filesystem::path before = std::filesystem::current_path();
  // The pattern has no directory, so the temporary one is made current. The checks below are
  // EXPECTs, which go on after a failure, so the old directory is restored in any case.
  std::filesystem::current_path(dir.Path());
  auto* line = Add<TFileNameInputLine>(79, 4, false, ".PS");
  line->SetText("*.GRB");
  std::string title;
  term.Key(kbEnter);
  // The screen has to be looked at while the file dialog is open, as it is gone once ExecView
  // returns. A.PS is listed although the line says *.GRB, because the default extension decides.
  term.Then([&] {
    title = term.Shows("Wähle Dateinamen") ? "Wähle Dateinamen" : "";
    EXPECT_TRUE(term.Shows("A.PS"));
    term.Key(kbEsc);  // no choice: the line keeps its pattern and the dialog stays
    term.Then([&] { term.Key(kbEsc); });
  });
  EXPECT_EQ(app.ExecView(dialog), cmCancel);
  EXPECT_EQ(title, "Wähle Dateinamen");
  EXPECT_EQ(line->Text(), "*.GRB");
  Drop(line);
  std::filesystem::current_path(before);
}

TEST_F(FileNameLineTest, AnEmptyNameAfterACancelledChoiceIsRefused) {
  auto* line = Add<TFileNameInputLine>(79, 4, false, ".PS");
  term.Key(kbEnter);
  term.Then([&] {
    EXPECT_TRUE(term.Shows("Wähle Dateinamen"));
    // The scripted message box takes no key from the terminal, so two Escs are enough for the
    // three things that appear.
    term.Key(kbEsc);  // leaves the file dialog
    term.Key(kbEsc);  // and, after the refusal, the dialog
  });
  EXPECT_EQ(app.ExecView(dialog), cmCancel);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Dateiname muß angegeben werden."});
  Drop(line);
}

}  // namespace
}  // namespace kovran::tui::test

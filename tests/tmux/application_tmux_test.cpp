// The application in a real terminal: start and end, menus and status line, the
// change of directory, the DOS shell, the video mode, small and changing terminals.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/settings.h"
#include "tmux/kovran_in_tmux.h"

namespace kovran::test {
namespace {

using Application = KovranInTmux;

// Searches bytes, which also works for umlauts and frame characters as long as both strings are
// UTF-8.
bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Everything except the size keeps the defaults of TmuxSession.
TmuxSession::Options OfSize(int width, int height) {
  TmuxSession::Options options;
  options.width = width;
  options.height = height;
  return options;
}

TEST_F(Application, AFreshStartShowsMenusStatusLineAndInformationAndEndsWithDefaults) {
  ASSERT_TRUE(StartInteractive()) << tmux->Screen();
  const std::vector<std::string> rows = tmux->Rows();
  // Checked before the rows are indexed: row 0 is the menu bar and row 24 the status line.
  ASSERT_EQ(rows.size(), 25u);
  // rfind with position 0 can match only at the start of the row, so this is a test for a prefix.
  EXPECT_EQ(rows[0].rfind(" ≡ Datei Nutzen Optionen Blenden", 0), 0u) << rows[0];
  EXPECT_TRUE(Contains(rows[24], "F2 Konvertieren  F3 Wechsle Verz.  F10 Menu  ALT-F3 Schließe  ALT-E Ende"))
      << rows[24];
  EXPECT_TRUE(Contains(tmux->Screen(), "Gerberdaten Konversion"));
  EXPECT_TRUE(Contains(tmux->Screen(), " Hinweis "));
  CloseInformationBox();
  EXPECT_EQ(Quit(), 0);
  // Read only after Quit, so the file is seen as the finished run left it.
  const std::string config = program.Read("KOVRAN.CFG");
  const TSettings::Record defaults = TSettings{}.Encode();
  // The size comes first because std::equal takes its length from config alone and would read past
  // the end of a shorter record.
  ASSERT_EQ(config.size(), 241u);
  EXPECT_TRUE(std::equal(config.begin(), config.end(), defaults.begin(),
                         [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }));
}

TEST_F(Application, AShortConfigurationFileIsReplacedByAnInteractiveRun) {
  const TSettings::Record defaults = TSettings{}.Encode();
  // One byte less than the 241 of a full file. The bytes that are there are the right ones, so the
  // length is all that is wrong with it.
  const std::string shortFile(defaults.begin(), defaults.begin() + 240);
  program.Write("KOVRAN.CFG", shortFile);
  ASSERT_TRUE(StartInteractive()) << tmux->Screen();
  CloseInformationBox();
  EXPECT_EQ(Quit(), 0);
  const std::string config = program.Read("KOVRAN.CFG");
  ASSERT_EQ(config.size(), 241u);
  EXPECT_TRUE(std::equal(config.begin(), config.end(), defaults.begin(),
                         [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }));
}

TEST_F(Application, PanelCommandsAreGreyUntilThereIsAPanel) {
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  tmux->Keys({"M-d"});
  ASSERT_TRUE(tmux->WaitForText("DOS Shell"));
  // The style of an item known to be enabled is the yardstick: grey is recognised by comparison,
  // so the test does not depend on particular colours.
  const std::string enabled = StyleAt(tmux->StyledScreen(), "DOS Shell");
  tmux->Keys({"Right"});
  ASSERT_TRUE(tmux->WaitForText("Plazieren"));
  const std::string nutzen = tmux->StyledScreen();
  // "Ausgabe" supplies the disabled style, and the loop below holds the other panel items to the
  // same one.
  const std::string disabled = StyleAt(nutzen, "Ausgabe");
  ASSERT_FALSE(enabled.empty());
  EXPECT_NE(disabled, enabled);
  for (const char* item :
       {"Test auf A4", "Rücksetzen", "Plazieren", "Drehen", "Verschieben", "Nächstes", "Löschen"})
    EXPECT_EQ(StyleAt(nutzen, item), disabled) << item;
  // Enter on a grey item does nothing, and neither do the keys of grey items.
  tmux->Keys({"Down", "Enter"});
  EXPECT_TRUE(tmux->WaitForText("Plazieren"));
  tmux->Keys({"Escape"});
  tmux->Keys({"Escape"});
  // The menu has to be gone before F5 is sent, so that the key reaches the desktop and not the
  // menu.
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Plazieren"); }));
  tmux->Keys({"F5"});   // a window command with no window
  tmux->Keys({"M-d"});  // the menu still opens: the key before changed nothing
  ASSERT_TRUE(tmux->WaitForText("DOS Shell"));
  EXPECT_FALSE(Contains(tmux->Screen(), "Gerber-Datei"));
  tmux->Keys({"Escape"});
  tmux->Keys({"Escape"});
  EXPECT_EQ(Quit(), 0);
}

TEST_F(Application, F3ChangesTheDirectory) {
  std::filesystem::create_directory(work.File("arbeit"));
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  tmux->Keys({"F3"});
  ASSERT_TRUE(tmux->WaitForText("Wechsle Verzeichnis"));
  EXPECT_TRUE(Contains(tmux->Screen(), "Laufwerke"));
  tmux->Type("arbeit");
  tmux->Keys({"Enter"});
  // Waits for the dialog to close, so that the next F3 opens a new one.
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Wechsle Verzeichnis "); }));
  tmux->Keys({"F3"});
  // canonical resolves symbolic links in the path of the temporary directory, so the expected text
  // is the real path, here with a "/" at its end.
  const std::string now = std::filesystem::canonical(work.File("arbeit")).string() + "/";
  EXPECT_TRUE(tmux->WaitForText(now)) << tmux->Screen();
  tmux->Keys({"Escape"});
  EXPECT_EQ(Quit(), 0);
}

TEST_F(Application, TheDosShellRoundTripReturnsToAnIntactScreen) {
  Start("", {}, "env SHELL=/bin/sh");  // tmux sets SHELL for its panes itself
  ASSERT_TRUE(tmux->WaitForText("Vantorelle 2.15"));
  CloseInformationBox();
  // The whole screen is kept, so that any remains of the shell's output show up as a difference
  // after the return.
  const std::string before = tmux->Screen();
  tmux->Keys({"M-d", "d"});
  ASSERT_TRUE(tmux->WaitForText("Zur Rückkehr ins Programm bitte EXIT tippen ...")) << tmux->Screen();
  // The shell has to work out the product: the echo of the typed line contains only the
  // expression, so "rechnet-42" proves that the command ran.
  tmux->Type("echo rechnet-$((6*7))");
  tmux->Keys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("rechnet-42"));
  tmux->Type("exit");
  tmux->Keys({"Enter"});
  EXPECT_TRUE(tmux->WaitFor([&](const std::string& s) { return s == before; })) << tmux->Screen();
  EXPECT_EQ(Quit(), 0);
}

TEST_F(Application, AShellThatCannotStartGivesNoMessageAndTheScreenComesBack) {
  Start("", {}, "env SHELL=/gibt/es/nicht");
  ASSERT_TRUE(tmux->WaitForText("Vantorelle 2.15"));
  CloseInformationBox();
  const std::string before = tmux->Screen();
  tmux->Keys({"M-d", "d"});
  tmux->Keys({"M-d"});  // the program takes keys again: the menu opens
  ASSERT_TRUE(tmux->WaitForText("DOS Shell"));
  tmux->Keys({"Escape", "Escape"});
  // A message box still on the screen would make this comparison fail, which is how the test
  // notices an unwanted message.
  EXPECT_TRUE(tmux->WaitFor([&](const std::string& s) { return s == before; })) << tmux->Screen();
  EXPECT_EQ(Quit(), 0) << tmux->Screen();
}

TEST_F(Application, WithoutShellVariableTheSystemShellRuns) {
  // tmux gives its panes a SHELL, so the variable has to be removed in the pane's own command.
  Start("", {}, "env -u SHELL");
  ASSERT_TRUE(tmux->WaitForText("Vantorelle 2.15"));
  CloseInformationBox();
  tmux->Keys({"M-d", "d"});
  ASSERT_TRUE(tmux->WaitForText("Zur Rückkehr ins Programm"));
  tmux->Type("exit");
  tmux->Keys({"Enter"});
  // The status line is back only when the program has drawn its screen again after the shell.
  ASSERT_TRUE(tmux->WaitForText("F2 Konvertieren"));
  EXPECT_EQ(Quit(), 0);
}

TEST_F(Application, TheVideoModeToggleChangesTheColoursAndBack) {
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  // Two captures are needed, as the toggle has to change the colours and leave the characters
  // alone.
  const std::string colour = tmux->StyledScreen();
  const std::string text = tmux->Screen();
  // F10 goes to the menu bar, Enter opens its first menu and v picks the entry by its letter.
  tmux->Keys({"F10", "Enter", "v"});
  // Equal text means that the menu has closed again. Without that condition the open menu alone
  // would make the styled screens differ and end the wait too early.
  ASSERT_TRUE(
      tmux->WaitFor([&](const std::string& s) { return s == text && tmux->StyledScreen() != colour; }));
  // The wait is satisfied by a single changed cell, so the desktop and the status line are each
  // checked as well.
  EXPECT_NE(StyleAt(tmux->StyledScreen(), "░"), StyleAt(colour, "░"));
  EXPECT_NE(StyleAt(tmux->StyledScreen(), "F3 Wechsle"), StyleAt(colour, "F3 Wechsle"));
  tmux->Keys({"F10", "Enter", "v"});
  EXPECT_TRUE(
      tmux->WaitFor([&](const std::string& s) { return s == text && tmux->StyledScreen() == colour; }));
  EXPECT_EQ(Quit(), 0);
}

TEST_F(Application, ASmallTerminalShowsWhatFits) {
  for (auto [w, h] : {std::pair{60, 20}, std::pair{30, 8}}) {
    // Each pass starts a program in a terminal of its own size; the one before it has ended
    // through Quit.
    Start("", OfSize(w, h));
    ASSERT_TRUE(tmux->WaitForText(" ≡ Datei")) << w << "×" << h << "\n" << tmux->Screen();
    const std::vector<std::string> rows = tmux->Rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(h));
    // Only the beginning is compared, because the full status line is over 70 columns wide and
    // fits neither 60 nor 30.
    EXPECT_EQ(rows.back().rfind(" F2 Konvertieren", 0), 0u) << rows.back();
    // Closes the information box with the bare key, without waiting for its text, which a terminal
    // of 30 by 8 may cut off.
    tmux->Keys({"Enter"});
    EXPECT_EQ(Quit(), 0) << w << "×" << h;
  }
}

TEST_F(Application, ATerminalResizedWhileADialogIsOpen) {
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  tmux->Keys({"F3"});
  ASSERT_TRUE(tmux->WaitForText("Wechsle Verzeichnis"));
  // The status line follows the bottom row.
  auto statusLineOnRow = [](int row) {
    // `row` is captured by value because the predicate is called after statusLineOnRow has
    // returned.
    return [row](const std::string& s) {
      const std::size_t at = s.rfind(" F2 Konvertieren");
      // The line breaks before the last match give its row, counted from 0: in a terminal of 30
      // rows the bottom one is row 29.
      return at != std::string::npos && std::count(s.begin(), s.begin() + static_cast<long>(at), '\n') == row;
    };
  };
  tmux->Resize(100, 30);
  EXPECT_TRUE(tmux->WaitFor(statusLineOnRow(29))) << tmux->Screen();
  EXPECT_TRUE(Contains(tmux->Screen(), "Wechsle Verzeichnis"));
  // Now smaller than at the start. The dialog stays open throughout, and the Escape below still
  // has to close it.
  tmux->Resize(50, 12);
  EXPECT_TRUE(tmux->WaitFor(statusLineOnRow(11))) << tmux->Screen();
  tmux->Keys({"Escape"});
  EXPECT_EQ(Quit(), 0);
}

TEST_F(Application, PastedControlCharactersAndStrayClicksDoNoHarm) {
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  tmux->Click(70, 12);  // the desktop, no window
  tmux->Click(79, 0);   // the menu bar beside its entries
  // Keys that should have no effect here; F3 opening its dialog next shows that the program still
  // listens.
  tmux->Keys({"F12", "C-q", "M-q"});
  tmux->Keys({"F3"});
  ASSERT_TRUE(tmux->WaitForText("Wechsle Verzeichnis"));
  // Clears the field, so that the text expected below starts with the typed characters.
  tmux->Keys({"C-y"});
  // The literal is split because a hex escape takes in every hex digit that follows: written
  // together, \x02ab would be one escape.
  tmux->Type(
      "\x01\x02"
      "ab");
  tmux->Paste(
      "c\td\x01"
      "e\rf\x1b[1mg");  // a Tab or a line end pasted moves nothing
  // The control characters drop out and the printable ones stay: "ab" typed, then "c", "d", "e"
  // and "f" pasted, and of the escape sequence only "[1m" before the "g".
  EXPECT_TRUE(tmux->WaitForText("abcdef[1mg")) << tmux->Screen();
  // The dialog is still open, so the pasted line end has not confirmed it.
  EXPECT_TRUE(Contains(tmux->Screen(), "Wechsle Verzeichnis"));
  tmux->Keys({"Escape"});
  EXPECT_EQ(Quit(), 0);
}

}  // namespace
}  // namespace kovran::test

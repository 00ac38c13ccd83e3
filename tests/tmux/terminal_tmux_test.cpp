// The program on the terminals people have: the colours of an eight-colour terminal,
// the key sequences of terminals and multiplexers, Alt+X.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tmux/kovran_in_tmux.h"

namespace kovran::test {
namespace {

class Terminal : public KovranInTmux {
 protected:
  /// The program's command prefix for a terminal type. Under TERM=linux ncurses loads
  /// the console mouse library, whose start leaks a few bytes that are not the
  /// program's; a leak-checking build is told so (the slow unwinding finds the ncurses
  /// call behind the library, which has been unloaded by then).
  std::string WithTerm(const std::string& term) {
    program.Write("lsan.supp", "leak:mousemask_sp\n");
    const char* asan = std::getenv("ASAN_OPTIONS");
    return "env TERM=" + term + " LSAN_OPTIONS=suppressions='" + program.File("lsan.supp") +
           "' ASAN_OPTIONS='" + (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
           "fast_unwind_on_malloc=0'";
  }
};

/// A style of a 16-colour screen as an eight-colour terminal shows it: a bright
/// foreground (90 .. 97) is the plain colour in bold.
std::string InEightColours(const std::string& style) {
  const std::size_t at = style.find("fg 9");
  if (at == std::string::npos) return style;
  std::string eight = style;
  eight[at + 3] = '3';
  return eight.find(" bold") == std::string::npos ? eight + " bold" : eight;
}

TEST_F(Terminal, AnEightColourTerminalShowsMenusAndDialogsInTheirColours) {
  // Texts of the information box and the screen around it, then of the open Datei menu.
  const std::vector<std::string> boxTexts = {"Vantorelle", " Hinweis ", "░", "atei", "Konvertieren"};
  const std::vector<std::string> menuTexts = {"DOS Shell", "Konvertieren...", "Alt-E", "nde"};
  std::vector<std::string> reference;
  for (const char* term : {"tmux-256color", "linux"}) {
    Start("", {}, WithTerm(term));
    ASSERT_TRUE(tmux->WaitForText("Vantorelle 2.15")) << term;
    std::vector<std::string> styles;
    const std::string box = tmux->StyledScreen();
    for (const std::string& text : boxTexts) styles.push_back(StyleAt(box, text));
    CloseInformationBox();
    tmux->Keys({"M-d"});
    ASSERT_TRUE(tmux->WaitForText("DOS Shell")) << term;
    const std::string menu = tmux->StyledScreen();
    for (const std::string& text : menuTexts) styles.push_back(StyleAt(menu, text));
    tmux->Keys({"Escape", "Escape"});
    EXPECT_EQ(Quit(), 0) << term;
    if (reference.empty()) {
      reference = styles;
      continue;
    }
    std::vector<std::string> texts = boxTexts;
    texts.insert(texts.end(), menuTexts.begin(), menuTexts.end());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      ASSERT_FALSE(reference[i].empty()) << texts[i];
      EXPECT_EQ(styles[i], InEightColours(reference[i])) << texts[i] << " under TERM=" << term;
    }
  }
}

TEST_F(Terminal, HomeAndEndMoveTheCursorInAnInputLineWhateverTheTerminalSends) {
  struct Keys {
    const char* name;
    const char* home;  // a tmux key name, or the characters the terminal sends
    const char* end;
    bool raw;
  };
  const Keys keys[] = {
      {"tmux's Home and End", "Home", "End", false},
      {"VT220", "\033[1~", "\033[4~", true},
      {"xterm, application mode", "\033OH", "\033OF", true},
      {"xterm, normal mode", "\033[H", "\033[F", true},
      {"rxvt", "\033[7~", "\033[8~", true},
  };
  for (const char* term : {"tmux-256color", "xterm-256color", "linux"}) {
    Start("", {}, WithTerm(term));
    ASSERT_TRUE(tmux->WaitForText("Vantorelle 2.15")) << term;
    CloseInformationBox();
    tmux->Keys({"F3"});
    ASSERT_TRUE(tmux->WaitForText("Wechsle Verzeichnis")) << term;
    for (const Keys& row : keys) {
      auto press = [&](const char* key) { row.raw ? tmux->Type(key) : tmux->Keys({key}); };
      // A word of its own per row, so that no row is judged by the screen of the one before.
      const std::string word = "mitte" + std::to_string(&row - keys);
      tmux->Keys({"C-y"});  // empties the line
      tmux->Type(word);
      press(row.home);
      tmux->Type("A");
      press(row.end);
      tmux->Type("Z");
      EXPECT_TRUE(tmux->WaitForText(" A" + word + "Z ")) << row.name << " under TERM=" << term << "\n"
                                                         << tmux->Screen();
    }
    tmux->Keys({"Escape"});
    ASSERT_TRUE(tmux->WaitFor(
        [](const std::string& s) { return s.find("Wechsle Verzeichnis") == std::string::npos; }));
    EXPECT_EQ(Quit(), 0) << term;
  }
}

TEST_F(Terminal, FunctionKeysOfTheLinuxConsoleAndOfXtermWorkUnderEitherName) {
  const char* const f3Sequences[] = {"\033[[C", "\033OR", "\033[13~"};
  for (const char* term : {"linux", "xterm-256color"}) {
    Start("", {}, WithTerm(term));
    ASSERT_TRUE(tmux->WaitForText("Vantorelle 2.15")) << term;
    CloseInformationBox();
    const std::string desktop = tmux->Screen();
    for (const char* f3 : f3Sequences) {
      tmux->Type(f3);
      EXPECT_TRUE(tmux->WaitForText("Wechsle Verzeichnis")) << term << " ESC" << (f3 + 1) << "\n"
                                                            << tmux->Screen();
      tmux->Keys({"Escape"});
      // Closed again, and nothing of the sequence arrived anywhere as text or Alt key.
      EXPECT_TRUE(tmux->WaitFor([&](const std::string& s) { return s == desktop; }))
          << term << " ESC" << (f3 + 1) << "\n"
          << tmux->Screen();
    }
    EXPECT_EQ(Quit(), 0) << term;
  }
}

TEST_F(Terminal, AltXEndsTheProgramLikeAltE) {
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  tmux->Keys({"M-x"});
  EXPECT_EQ(tmux->WaitForExit(), 0) << tmux->Screen();
}

// A job-control shell takes the terminal for a process group of its own; killed, it
// cannot give it back, and stopped, it would wait for the program forever.
TEST_F(Terminal, AJobControlShellThatIsStoppedOrKilledGivesTheScreenBack) {
  if (!std::filesystem::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  Start("", {}, "env SHELL=/bin/bash HOME='" + work.Path() + "'");
  ASSERT_TRUE(tmux->WaitForText("Vantorelle 2.15"));
  CloseInformationBox();
  const std::string before = tmux->Screen();
  tmux->Keys({"M-d", "d"});
  ASSERT_TRUE(tmux->WaitForText("Zur Rückkehr ins Programm bitte EXIT tippen ...")) << tmux->Screen();
  tmux->Type("suspend");  // the shell stops itself; the program lets it run on
  tmux->Keys({"Enter"});
  tmux->Type("echo weiter-$((6*7))");
  tmux->Keys({"Enter"});
  EXPECT_TRUE(tmux->WaitForText("weiter-42")) << tmux->Screen();
  tmux->Type("kill -KILL $$");
  tmux->Keys({"Enter"});
  EXPECT_TRUE(tmux->WaitFor([&](const std::string& s) { return s == before; })) << tmux->Screen();
  tmux->Keys({"M-d"});  // the program reads the keys again
  EXPECT_TRUE(tmux->WaitForText("DOS Shell")) << tmux->Screen();
  tmux->Keys({"Escape", "Escape"});
  EXPECT_EQ(Quit(), 0) << tmux->Screen();
}

}  // namespace
}  // namespace kovran::test

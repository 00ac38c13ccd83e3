// The change-directory dialog: its texts, the tree, changing and going back.
#include "platform/tui/change_dir_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/tui/commands.h"
#include "platform/tui/history.h"
#include "support/temp_dir.h"
#include "tui_fixture.h"

namespace kovran::tui::test {
namespace {

// Runs the change-directory dialog against a small temporary tree and checks what it shows, what
// it returns and where the process ends up. The tests queue keys and Then callbacks on term first;
// app.ExecView then works through that script, so a callback sees the screen as the keys before it
// left it. The working directory and the history outlive a single test, so the fixture sets both
// up and puts the directory back afterwards.
class ChangeDirTest : public TuiTest {
 protected:
  ChangeDirTest() : saved(std::filesystem::current_path()) {
    std::filesystem::create_directories(dir.File("Projekt/alpha"));
    std::filesystem::create_directories(dir.File("Projekt/beta"));
    std::filesystem::create_directories(dir.File("Projekt/.git"));
    // Canonical because current_path() reports the directory with symbolic links resolved; a
    // temporary directory reached through a link would otherwise never equal Cwd().
    start = std::filesystem::canonical(dir.File("Projekt")).string();
    std::filesystem::current_path(start);
    HistoryClear();
  }
  // Runs before the members are destroyed, so the process has left the temporary tree by the time
  // dir goes.
  ~ChangeDirTest() override { std::filesystem::current_path(saved); }

  std::string Cwd() const { return std::filesystem::current_path().string(); }

  kovran::test::TempDir dir;
  std::filesystem::path saved;
  std::string start;
};

TEST_F(ChangeDirTest, ShowsItsTextsAndTheTreeDownToTheSubdirectories) {
  ChangeDirDialog dialog(cdNormal, 1);
  term.Then([&] {
    for (const char* text : {" Wechsle Verzeichnis ", "Verzeichnis Name", "Verzeichnis Baum", "OK",
                             "Wechseln", "Zurück", "Laufwerke", "└─┬/", "├──alpha", "└──beta"})
      EXPECT_TRUE(term.Shows(text)) << text << "\n" << term.Screen();
    EXPECT_FALSE(term.Shows(".git"));
    EXPECT_FALSE(term.Shows("Hilfe"));
    EXPECT_TRUE(term.Shows(start + "/"));
  });
  term.Key(kbEsc);
  EXPECT_EQ(app.ExecView(dialog), cmCancel);
  EXPECT_EQ(Cwd(), start);
}

TEST_F(ChangeDirTest, OkChangesIntoTheTypedDirectory) {
  ChangeDirDialog dialog(cdNormal, 1);
  term.Type("alpha\r");
  EXPECT_EQ(app.ExecView(dialog), cmOK);
  EXPECT_EQ(Cwd(), start + "/alpha");
  // The history keeps the text as typed, not the full path.
  EXPECT_EQ(HistoryEntries(1), (std::vector<std::string>{"alpha"}));
}

TEST_F(ChangeDirTest, AnInvalidDirectoryIsRefused) {
  for (const char* typed : {"gibt-es-nicht", ""}) {
    ChangeDirDialog dialog(cdNormal, 1);
    // Typing nothing would leave the preset path in the line, so the empty case deletes the
    // selected text instead.
    if (*typed != 0)
      term.Type(typed);
    else
      term.Key(kbDel);
    term.Key(kbEnter);
    bool shown = false;
    term.Then([&] { shown = term.Shows("Ungültiges Verzeichnis.") && term.Shows(" Fehler "); });
    // This Enter closes the message; the dialog is still open behind it and needs the Esc.
    term.Key(kbEnter);
    term.Key(kbEsc);
    EXPECT_EQ(app.ExecView(dialog), cmCancel);
    EXPECT_TRUE(shown) << "\"" << typed << "\"";
    EXPECT_EQ(Cwd(), start);
  }
}

TEST_F(ChangeDirTest, WechselnShowsTheFocusedDirectoryAndZurueckGoesBack) {
  ChangeDirDialog dialog(cdHelpButton, 1);
  term.Key(AltKey('b'));  // the tree
  term.Key(kbDown);       // from the current directory to "alpha"
  term.Key(AltKey('w'));
  term.Then([&] {
    EXPECT_TRUE(term.Shows("└──alpha")) << term.Screen();
    EXPECT_FALSE(term.Shows("beta"));
    EXPECT_TRUE(term.Shows("Hilfe"));
  });
  term.Key(AltKey('z'));
  term.Then([&] { EXPECT_TRUE(term.Shows("└──beta")); });
  term.Key(kbDown);
  term.Key(kbDown);
  term.Key(kbEnter);  // OK with beta focused
  EXPECT_EQ(app.ExecView(dialog), cmOK);
  EXPECT_EQ(Cwd(), start + "/beta");
}

TEST_F(ChangeDirTest, LaufwerkeShowsTheRootAsTheOnlyDrive) {
  ChangeDirDialog dialog(cdNormal, 1);
  term.Key(AltKey('b'));
  // Jumps to the top of the tree, above the root directory.
  term.Key(CtrlKey(kbPgUp));
  term.Key(AltKey('w'));
  term.Then([&] {
    EXPECT_TRUE(term.Shows("└──/"));
    EXPECT_FALSE(term.Shows("alpha"));
  });
  term.Key(kbDown);
  term.Key(kbEnter);
  EXPECT_EQ(app.ExecView(dialog), cmOK);
  EXPECT_EQ(Cwd(), "/");
}

}  // namespace
}  // namespace kovran::tui::test

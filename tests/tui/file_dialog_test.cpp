// The file dialog: listing, information line, incremental search, wildcards,
// directories, its messages, its buttons and its history.
#include "platform/tui/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/tui/commands.h"
#include "platform/tui/file_list.h"
#include "platform/tui/history.h"
#include "support/temp_dir.h"
#include "tui_fixture.h"

namespace kovran::tui::test {
namespace {

/// Local time, so the information line reads the same in every time zone.
std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // Lets mktime find out whether summer time applies. With 0, a zone on summer time would read
  // 23:59 on 17 May back as 0:59 on 18 May.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(FileInfoLine, FilesAndDirectoriesInTheirTwoFormats) {
  struct Row {
    FileEntry entry;
    const char* expected;
  };
  // The name is padded to 12 columns and the size to 9, the day and the hour are right-aligned to
  // two. Longer values are not cut but push the rest along, as the 18-character name and the
  // ten-digit size show. Padding counts characters, not bytes: "ä.grb" gets as many blanks as any
  // name of five letters.
  const Row rows[] = {
      {{"BOARD.GRB", false, 12345, LocalTime(2024, 3, 5, 14, 7)},
       " BOARD.GRB    12345      5. Mär, 2024  14:07"},
      {{"SUB", true, 0, LocalTime(1999, 12, 31, 9, 0)}, " SUB          Verzeich. 31. Dez, 1999   9:00"},
      {{"lange-namen.gerber", false, 7, LocalTime(2023, 1, 1, 0, 5)},
       " lange-namen.gerber 7          1. Jan, 2023   0:05"},
      {{"ä.grb", false, 1234567890, LocalTime(2020, 5, 17, 23, 59)},
       " ä.grb        1234567890 17. Mai, 2020  23:59"},
  };
  for (const Row& row : rows) EXPECT_EQ(FileInfoLine(row.entry), row.expected) << row.entry.name;
  const char* months[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  for (int m = 1; m <= 12; ++m)
    EXPECT_NE(FileInfoLine({"X", false, 0, LocalTime(2001, m, 10, 12, 0)})
                  .find(std::string(" 10. ") + months[m - 1]),
              std::string::npos)
        << "month " << m;
}

// Builds a directory with three Gerber names in mixed case, one other file, hidden entries and a
// subdirectory. The sizes and the time of b.grb are fixed because the information line is compared
// with them.
class FileDialogTest : public TuiTest {
 protected:
  FileDialogTest() {
    HistoryClear();
    dir.Write("b.grb", "1234567");
    dir.Write("A.GRB", "12");
    dir.Write("c.GrB", "");
    dir.Write("notes.txt", "x");
    dir.Write(".hidden.grb", "x");
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_directory(dir.File(".versteckt"));
    dir.Write("sub/inner.grb", "x");
    const std::time_t t = LocalTime(2024, 3, 5, 14, 7);
    // The file clock may count from another epoch than time(), so the age of the wanted moment is
    // taken off the file clock's present.
    std::filesystem::last_write_time(dir.File("b.grb"), std::filesystem::file_time_type::clock::now() -
                                                            std::chrono::seconds(std::time(nullptr) - t));
  }

  std::string Mask(const char* wildcard) const { return dir.Path() + "/" + wildcard; }

  kovran::test::TempDir dir;
};

TEST_F(FileDialogTest, ListsMatchingFilesThenDirectoriesWithoutHiddenOnes) {
  FileDialog dialog(Mask("*.GRB"), "Wähle Gerber-Datei", "~N~ame", fdOpenButton, 2);
  term.Then([&] {
    std::vector<std::string> names;
    for (const FileEntry& e : dialog.Entries()) names.push_back(e.name);
    // The mask matches without regard to case, but directories are listed whatever the mask says.
    // ".hidden.grb" would match and is still left out.
    EXPECT_EQ(names, (std::vector<std::string>{"A.GRB", "b.grb", "c.GrB", "sub", ".."}));
    // The first of two columns, from (19, 8).
    EXPECT_EQ(term.Text(19, 8, 5), "A.GRB");
    // The slash is added in drawing only; the entry's name is plain "sub". It is the fourth entry,
    // hence row 8 + 3.
    EXPECT_EQ(term.Text(19, 11, 4), "sub/");
    EXPECT_EQ(term.Text(19, 12, 3), "../");
    EXPECT_TRUE(term.Shows(" Wähle Gerber-Datei ")) << term.Screen();
    EXPECT_TRUE(term.Shows("Name"));
    EXPECT_TRUE(term.Shows("Dateien"));
    EXPECT_TRUE(term.Shows("Öffne"));
    EXPECT_TRUE(term.Shows("Abbruch"));
    EXPECT_FALSE(term.Shows("O K"));
    EXPECT_TRUE(term.Shows(dir.Path() + "/*.GRB"));
    // The first entry has the focus at the start. Only its size is checked, since its time is that
    // of the test run.
    EXPECT_TRUE(term.Shows(" A.GRB        2    "));
  });
  term.Key(kbEsc);
  EXPECT_EQ(app.ExecView(dialog), cmCancel);
}

TEST_F(FileDialogTest, IncrementalSearchShowsTheEntryAndOpenGivesTheFullName) {
  FileDialog dialog(Mask("*.GRB"), "Wähle", "~N~ame", fdOpenButton, 2);
  term.Key(AltKey('d'));
  // A capital letter finds the lower-case "b.grb".
  term.Key('B');
  term.Then([&] {
    EXPECT_EQ(term.Text(18, 5, 6), " b.grb");
    EXPECT_TRUE(term.Shows(" b.grb        7          5. Mär, 2024  14:07")) << term.Screen();
  });
  term.Key(kbEnter);
  EXPECT_EQ(app.ExecView(dialog), cmFileOpen);
  EXPECT_EQ(dialog.FileName(), dir.Path() + "/b.grb");
  // The history gets the short name from the line, while FileName() puts the directory in front.
  EXPECT_EQ(HistoryEntries(2), (std::vector<std::string>{"b.grb"}));
}

// One dialog takes four inputs in turn. A wildcard or a directory only changes the listing and
// keeps the dialog open; the plain file name at the end closes it.
TEST_F(FileDialogTest, WildcardsAndDirectoriesTypedChangeTheListing) {
  FileDialog dialog(Mask("*.GRB"), "Wähle", "~N~ame", fdOpenButton, 2);
  term.Type("*.txt\r");
  term.Then([&] {
    ASSERT_EQ(dialog.Entries().size(), 3u);  // notes.txt, sub, ..
    EXPECT_EQ(dialog.Wildcard(), "*.txt");
  });
  term.Type("sub\r");
  term.Then([&] {
    // The directory is kept with its closing slash, and the wildcard typed earlier stays in force.
    EXPECT_EQ(dialog.Directory(), dir.Path() + "/sub/");
    EXPECT_EQ(dialog.Entries().size(), 1u) << "inner.grb does not match *.txt; only .. is left";
  });
  term.Type("../*.G?B\r");
  // Directory and wildcard in one input: back up, then "?" stands for the R, which gives the three
  // Gerber files, "sub" and "..".
  term.Then([&] { EXPECT_EQ(dialog.Entries().size(), 5u); });
  term.Type("neu.grb\r");  // a name that does not exist yet is a valid choice
  EXPECT_EQ(app.ExecView(dialog), cmFileOpen);
  EXPECT_EQ(dialog.FileName(), dir.Path() + "/neu.grb");
}

TEST_F(FileDialogTest, DoubleClickOnAFileEndsWithTheDefaultButton) {
  FileDialog dialog(Mask("*.grb"), "Wähle", "~N~ame", fdOKButton | fdReplaceButton, 2);
  term.Click(20, 9, false);
  // Row 9 is the second entry, b.grb. The result is cmOK because OK is the default button under
  // these options; with fdOpenButton it would be cmFileOpen.
  term.Click(20, 9, true);
  EXPECT_EQ(app.ExecView(dialog), cmOK);
  EXPECT_EQ(dialog.FileName(), dir.Path() + "/b.grb");
}

TEST_F(FileDialogTest, RefusalsInTheSystemsWords) {
  // The box's text is 35 columns wide: the longer message takes two rows.
  struct Row {
    std::string typed;
    const char* message;
  };
  // "fehlt/a.grb" fails for its missing directory, not for the missing file: a new name in an
  // existing directory is accepted. The line break marks where the box wraps the message.
  const Row rows[] = {
      {"/gibt/es/nicht/*.GRB", "Ungültiges Laufwerk oder \nVerzeichnis."},
      {"/gibt/es/nicht/", "Ungültiges Laufwerk oder \nVerzeichnis."},
      {"fehlt/a.grb", "Ungültiges Laufwerk oder \nVerzeichnis."},
      {std::string(80, 'x'), "Ungültiger Dateiname."},
  };
  for (const Row& row : rows) {
    FileDialog dialog(Mask("*.GRB"), "Wähle", "~N~ame", fdOpenButton, 2);
    term.Type(row.typed);
    term.Key(kbEnter);
    bool shown = false;
    term.Then([&] {
      const std::string message = row.message;
      const std::size_t cut = message.find('\n');
      // Without a line break cut is npos, so the first part is the whole message and the second
      // look-up is skipped.
      shown = term.Shows(" Fehler ") && term.Shows(message.substr(0, cut)) &&
              (cut == std::string::npos || term.Shows(message.substr(cut + 1)));
    });
    term.Key(kbEnter);  // closes the message; the dialog stays
    term.Key(kbEsc);
    EXPECT_EQ(app.ExecView(dialog), cmCancel) << row.typed;
    EXPECT_TRUE(shown) << row.typed;
    EXPECT_TRUE(dialog.FileName().empty());
  }
}

TEST_F(FileDialogTest, TooManyFilesAreCutWithAWarning) {
  bool warned = false;
  // The script must be queued before the dialog is built, because the warning appears inside the
  // constructor. ExecView is not needed here.
  term.Then([&] { warned = term.Shows("Zu viele Dateien."); });
  term.Key(kbEnter);
  FileDialog dialog(Mask("*"), "Wähle", "~N~ame", fdOpenButton, 2, 3);
  EXPECT_TRUE(warned);
  // Uncut, the listing would have six entries: four files, "sub" and "..".
  EXPECT_EQ(dialog.Entries().size(), 3u);
}

TEST_F(FileDialogTest, ButtonsFollowTheOptions) {
  FileDialog dialog(Mask("*"), "Wähle", "~N~ame", fdOKButton | fdReplaceButton | fdClearButton | fdHelpButton,
                    2);
  term.Then([&] {
    for (const char* title : {"OK", "Ersetze", "Lösche", "Abbruch", "Hilfe"})
      EXPECT_TRUE(term.Shows(title)) << title;
    EXPECT_FALSE(term.Shows("Öffne"));
  });
  // The hot key of "Lösche" ends the run with that button's own command.
  term.Key(AltKey('l'));
  EXPECT_EQ(app.ExecView(dialog), cmFileClear);
}

TEST_F(FileDialogTest, TheHistoryListOffersEarlierNames) {
  // Added first, so it is the older entry and stands below "zuletzt.grb".
  HistoryAdd(2, dir.Path() + "/A.GRB");
  HistoryAdd(2, "zuletzt.grb");
  FileDialog dialog(Mask("*.GRB"), "Wähle", "~N~ame", fdOpenButton, 2);
  term.Key(kbDown);  // in the line: opens the list, newest first
  term.Then([&] { EXPECT_TRUE(term.Shows("zuletzt.grb")); });
  term.Key(kbDown);
  term.Key(kbDown);  // past "zuletzt.grb" to the A.GRB entry (the line's "*.GRB" stands first)
  // The first Enter takes the entry into the line, the second confirms the dialog.
  term.Key(kbEnter);
  term.Key(kbEnter);
  EXPECT_EQ(app.ExecView(dialog), cmFileOpen);
  // The entry is already a full path, so the directory is not put in front a second time.
  EXPECT_EQ(dialog.FileName(), dir.Path() + "/A.GRB");
}

}  // namespace
}  // namespace kovran::tui::test

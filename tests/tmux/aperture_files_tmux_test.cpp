// The "Blenden" menu in a real terminal: the example's TOOL file read into a table, the
// table shown in viewers in mm and in mil, the viewers switched, zoomed, moved and
// closed by their keys, and a table written as a TOOL file that reads back the same.
#include <gtest/gtest.h>

#include <filesystem>

#include "apertures/tool_file.h"
#include "platform/tui/text.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "tmux/kovran_in_tmux.h"

namespace kovran::test {
namespace {

const std::string kExamples = std::string(KOVRAN_SOURCE_DIR) + "/examples/";

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

/// The character at column `x` of a screen row.
std::string At(const std::string& row, std::size_t x) {
  // Decoding first makes `x` count characters instead of UTF-8 bytes, as a "╔" alone takes three.
  // A column past the end gives "", which equals no frame character.
  const std::u32string text = tui::Decode(row);
  return x < text.size() ? tui::Encode(text.substr(x, 1)) : "";
}

class ApertureFiles : public KovranInTmux {
 protected:
  void SetUp() override {
    KovranInTmux::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself.
    if (IsSkipped()) return;
    std::filesystem::copy_file(kExamples + "BOARD.TOO", work.File("BOARD.TOO"));
  }

  /// A file dialog with `title` answered with the typed `name`.
  void Choose(const char* title, const std::string& name) {
    ASSERT_TRUE(tmux->WaitForText(title)) << tmux->Screen();
    tmux->Type(name);
    tmux->Keys({"Enter"});
    // The title has to vanish before the caller sends more keys, or they could still reach this
    // dialog.
    ASSERT_TRUE(tmux->WaitFor([&](const std::string& s) { return !Contains(s, title); })) << tmux->Screen();
  }

  /// "Zeige Blenden-Datei" on `table`; returns once the viewer shows the header.
  void OpenViewer(const std::string& table, const char* unit) {
    tmux->Keys({"M-b"});
    ASSERT_TRUE(tmux->WaitForText("Zeige Blenden-Datei")) << tmux->Screen();
    tmux->Keys({"z"});
    Choose("Name der Blenden-Datei", table);
    // The header names the unit, so with a mm viewer already open only the new one can satisfy a
    // wait for "Größen:mil".
    ASSERT_TRUE(tmux->WaitForText(std::string("Größen:") + unit)) << tmux->Screen();
  }
};

TEST_F(ApertureFiles, AToolFileReadIntoTheTableIsShownInMmAndMilInViewersHandledByTheirKeys) {
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  tmux->Keys({"F8"});
  Choose("Name der Tool-Datei", "BOARD.TOO");
  ASSERT_TRUE(tmux->WaitForText("Lese " + work.File("BOARD.TOO"))) << tmux->Screen();
  tmux->Keys({"Enter"});  // the proposed table: the program's KOVRAN.COD
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Name der Dcode-Tabelle"); }));
  // The same conversion called directly gives the expected bytes, so the table made through the
  // menu is compared with it and not with a stored copy.
  ASSERT_TRUE(ConvertToolFile(work.File("BOARD.TOO"), work.File("DIRECT.COD")));
  EXPECT_EQ(program.Read("KOVRAN.COD"), work.Read("DIRECT.COD"));

  const std::string table = program.File("KOVRAN.COD");
  OpenViewer(table, "mm");
  std::string screen = tmux->Screen();
  EXPECT_TRUE(Contains(screen, " D10  :   0.25                   Rund")) << screen;
  EXPECT_TRUE(Contains(screen, " D15  :   2.03   *     1.27      RechtEck")) << screen;
  EXPECT_TRUE(Contains(screen, " D14  :   1.78                   Achteck")) << screen;
  EXPECT_FALSE(Contains(screen, " D22  :")) << "the last line lies below the window";
  // Column 30, row 10 lies inside the viewer. With true the text moves up, bringing D22 into view
  // and pushing the header out; with false it comes back.
  tmux->Wheel(30, 10, true);
  ASSERT_TRUE(tmux->WaitForText(" D22  :")) << tmux->Screen();
  EXPECT_FALSE(Contains(tmux->Screen(), "Größen:mm")) << "three lines up: the header is out of sight";
  tmux->Wheel(30, 10, false);
  ASSERT_TRUE(tmux->WaitForText("Größen:mm")) << tmux->Screen();

  // "D-Code-Größen in" mil, then a second viewer on the same table.
  tmux->Keys({"M-k"});
  ASSERT_TRUE(tmux->WaitForText("Konversion in")) << tmux->Screen();
  // The choice applies to viewers opened from now on: the first one still shows mm when F6 brings
  // it back below.
  tmux->Keys({"Tab", "Down", "Enter"});
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Konversion in"); }));
  OpenViewer(table, "mil");
  screen = tmux->Screen();
  // These are the same apertures as above in the other unit: 10 mil are 0.254 mm, shown as 0.25,
  // and 80 by 50 mil are 2.032 by 1.27 mm, shown as 2.03 and 1.27.
  EXPECT_TRUE(Contains(screen, " D10  :     10                   Rund")) << screen;
  EXPECT_TRUE(Contains(screen, " D15  :     80   *       50      RechtEck")) << screen;
  EXPECT_FALSE(Contains(screen, "Größen:mm")) << "the second viewer covers the first";

  tmux->Keys({"F6"});
  ASSERT_TRUE(tmux->WaitForText("Größen:mm")) << tmux->Screen();
  tmux->Keys({"F5"});  // zoomed: the frame runs along the desktop's edges
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return Contains(s, "╔"); }));
  // Row 1, column 0 is the first cell below the menu bar. The frame had a "╔" before zooming too,
  // so only its position shows that the zoom has taken place.
  ASSERT_TRUE(tmux->WaitFor([&](const std::string&) { return At(tmux->Rows()[1], 0) == "╔"; }))
      << tmux->Screen();
  // Row 23, column 79 is the last cell above the status line on the screen of 80 by 25.
  EXPECT_EQ(At(tmux->Rows()[23], 79), "┘");
  tmux->Keys({"F5"});
  // The second F5 undoes the zoom, and the corner returns to column 5, row 4, where the move below
  // starts.
  ASSERT_TRUE(tmux->WaitFor([&](const std::string&) { return At(tmux->Rows()[4], 5) == "╔"; }))
      << tmux->Screen();
  // C-F5 starts a move by the arrow keys and Enter ends it: three steps right and two down take
  // the corner from column 5, row 4 to column 8, row 6.
  tmux->Keys({"C-F5", "Right", "Right", "Right", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux->WaitFor([&](const std::string&) { return At(tmux->Rows()[6], 8) == "╔"; }))
      << tmux->Screen();
  EXPECT_TRUE(Contains(tmux->Rows()[7], " D-Code:  Horizontal   Vertikal   Form    Größen:mm"));
  // Both viewers opened at the same place, so the corner of the mil viewer comes into sight once
  // the other has moved away. Its single line marks the viewer that is not active.
  EXPECT_EQ(At(tmux->Rows()[4], 5), "┌") << "the mil viewer stays where it was";

  // Closes the active viewer, which is the mm one; the second M-F3 then reaches the mil viewer.
  tmux->Keys({"M-F3"});
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Größen:mm"); }))
      << tmux->Screen();
  EXPECT_TRUE(Contains(tmux->Screen(), "Größen:mil"));
  tmux->Keys({"M-F3"});
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Größen:mil"); }))
      << tmux->Screen();
  std::string background;
  // Appended one by one because "░" is several bytes long and cannot be the fill character of a
  // std::string.
  for (int x = 0; x < 80; ++x) background += "░";
  const std::vector<std::string> rows = tmux->Rows();
  // Rows 0 and 24 belong to the menu bar and the status line, so the desktop is rows 1 to 23.
  for (int y = 1; y < 24; ++y) EXPECT_EQ(rows[static_cast<std::size_t>(y)], background) << "row " << y;
  EXPECT_EQ(Quit(), 0);
}

TEST_F(ApertureFiles, ATableWrittenAsToolFileReadsBackTheSameAndAbbruchKeepsAnExistingOne) {
  ASSERT_TRUE(ConvertToolFile(work.File("BOARD.TOO"), work.File("BOARD.COD")));
  // Kept to show that Abbruch leaves the existing file with the same bytes.
  const std::string example = work.Read("BOARD.TOO");
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  tmux->Keys({"F9"});
  Choose("Name der Blenden-Datei", "BOARD.COD");
  ASSERT_TRUE(tmux->WaitForText("Lese " + work.File("BOARD.COD"))) << tmux->Screen();
  tmux->Keys({"Enter"});  // the proposed BOARD.TOO, which exists
  ASSERT_TRUE(tmux->WaitForText("überschreiben ?")) << tmux->Screen();
  EXPECT_TRUE(Contains(tmux->Screen(), work.File("BOARD.TOO"))) << tmux->Screen();
  tmux->Keys({"Escape"});  // Abbruch
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "überschreiben"); }));
  EXPECT_EQ(work.Read("BOARD.TOO"), example);

  tmux->Keys({"F9"});
  Choose("Name der Blenden-Datei", "BOARD.COD");
  ASSERT_TRUE(tmux->WaitForText("Name der Dcode-Tabelle")) << tmux->Screen();
  // C-y clears the proposed name, which would otherwise stay in the field with NEU. The program
  // adds the extension itself, giving NEU.TOO.
  tmux->Keys({"C-y"});
  tmux->Type("NEU");
  tmux->Keys({"Enter"});
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Name der Dcode-Tabelle"); }));
  ASSERT_TRUE(std::filesystem::exists(work.File("NEU.TOO"))) << tmux->Screen();
  EXPECT_EQ(Quit(), 0);
  // The round trip is judged by the tables, so a different layout of the TOOL text would not
  // matter.
  ASSERT_TRUE(ConvertToolFile(work.File("NEU.TOO"), work.File("BACK.COD")));
  EXPECT_EQ(work.Read("BACK.COD"), work.Read("BOARD.COD"));
}

}  // namespace
}  // namespace kovran::test

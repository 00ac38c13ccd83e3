// The preview on the virtual screen: F7 and the chosen board open a window whose
// braille cells show tracks and pads apart; zoom, pan (keys, wheel, drag), fit and a
// new terminal size repaint it; a pass that fails keeps the picture; Alt-F3 closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/os/dos_files.h"
#include "platform/tui/desktop.h"
#include "platform/tui/virtual_terminal.h"
#include "settings/settings.h"
#include "shell/commands.h"
#include "shell/gerber_app.h"
#include "shell/preview_command.h"
#include "support/conversion_input.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

using tui::Cell;

}  // namespace
}  // namespace kovran::test

namespace kovran::tui {
void PrintTo(const Cell& cell, std::ostream* os) {
  *os << "U+" << std::hex << static_cast<unsigned>(cell.ch) << "/" << static_cast<unsigned>(cell.attr)
      << std::dec;
}
}  // namespace kovran::tui

namespace kovran::test {
namespace {

constexpr tui::Attr kTrackCell = 0x0A;
constexpr tui::Attr kPadCell = 0x0E;

// The window fills the desktop (screen rows 1..23): its picture is columns 1..78 of
// rows 2..22.
constexpr int kLeft = 1, kTop = 2, kColumns = 78, kRows = 21;

/// Every cell between the menu bar and the status line is the desktop's background.
bool DesktopIsEmpty(const tui::VirtualTerminal& term) {
  for (int y = 1; y + 1 < term.Size().y; ++y)
    for (int x = 0; x < term.Size().x; ++x)
      if (term.CellAt(x, y).ch != U'░') return false;
  return true;
}

class PreviewWindow : public ::testing::Test {
 protected:
  PreviewWindow() : term(80, 25) {
    ResetSettingsAndGlobals();
    Settings.GerberResolution = 1.0;  // Gerber units are millimetres
    SetProgramDir(dir.Path());
    dir.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 1, ApertureShape::Round),
                                                Aperture(11, 4, ApertureShape::Square)}));
    // An L of 1 mm tracks from the lower left with a diagonal across, a 4 mm square pad
    // at the upper right.
    dir.Write("BOARD.GRB", GerberText({"G90", "D10", "X0Y0D02", "X60Y0D01", "X0Y0D02", "X0Y30D01", "X0Y0D02",
                                       "X60Y30D01", "D11", "X60Y30D03", "M02"}));
    app = std::make_unique<TGerberApp>(term);
    // The information box of the start, then F7 and the board.
    term.Key(tui::kbEnter);
    ui.ChosenFiles.push_back(dir.File("BOARD.GRB"));
    term.Key(tui::FKey(7));
  }
  ~PreviewWindow() override {
    app.reset();
    SetProgramDir("");
    ResetSettingsAndGlobals();
  }

  /// The picture's cells as shown.
  std::vector<Cell> Picture() const {
    std::vector<Cell> cells;
    for (int y = kTop; y < kTop + kRows; ++y)
      for (int x = kLeft; x < kLeft + kColumns; ++x) cells.push_back(term.CellAt(x, y));
    return cells;
  }
  /// The screen cells of one attribute that hold a braille character.
  std::vector<tui::Point> CellsOf(tui::Attr attr) const {
    std::vector<tui::Point> found;
    for (int y = 0; y < term.Size().y; ++y)
      for (int x = 0; x < term.Size().x; ++x) {
        const Cell& cell = term.CellAt(x, y);
        if (cell.attr == attr && cell.ch >= 0x2801 && cell.ch <= 0x28FF) found.push_back({x, y});
      }
    return found;
  }
  bool ShowsBraille() const { return !CellsOf(kTrackCell).empty() || !CellsOf(kPadCell).empty(); }
  /// Runs the program until the script's end, then quits it.
  void Run() {
    term.Key(tui::AltKey('e'));
    app->Run();
  }

  TempDir dir;
  ScriptedUI ui;
  tui::VirtualTerminal term;
  std::unique_ptr<TGerberApp> app;
};

TEST_F(PreviewWindow, ShowsTracksAndPadsApartWhereTheBoardHasThem) {
  term.Then([&] {
    EXPECT_TRUE(term.Shows("BOARD.GRB")) << term.Screen();
    const std::vector<tui::Point> tracks = CellsOf(kTrackCell);
    const std::vector<tui::Point> pads = CellsOf(kPadCell);
    ASSERT_FALSE(tracks.empty()) << term.Screen();
    ASSERT_FALSE(pads.empty()) << term.Screen();
    // The pad at the upper right, the tracks' corner at the lower left.
    for (const tui::Point& pad : pads) {
      EXPECT_GT(pad.x, 60);
      EXPECT_LT(pad.y, 6);
    }
    const auto low = std::max_element(tracks.begin(), tracks.end(), [](tui::Point a, tui::Point b) {
      return a.y < b.y || (a.y == b.y && a.x > b.x);
    });
    EXPECT_LT(low->x, 10);
    EXPECT_GT(low->y, 18);
    // The bottom track is one run of cells across most of the picture.
    const auto onRow =
        std::count_if(tracks.begin(), tracks.end(), [&](tui::Point p) { return p.y == low->y; });
    EXPECT_GT(onRow, 60);
  });
  Run();
  ASSERT_EQ(ui.Windows.size(), 1u);
  EXPECT_EQ(ui.Windows[0]->Title, kPreviewTitle);
  EXPECT_EQ(ui.Windows[0]->WaitForOkCalls, 0);
  EXPECT_TRUE(ui.Messages.empty()) << ui.MessageTexts()[0];
}

TEST_F(PreviewWindow, WithoutColoursPadsAreBrightAndTracksPlain) {
  std::vector<Cell> colour;
  term.Then([&] { colour = Picture(); });
  term.Push(tui::Event::Command(cmVideoMode));  // "~V~ideo Modus": black and white
  term.Then([&] {
    ASSERT_EQ(app->ScreenMode(), tui::smBW80);
    const std::vector<Cell> grey = Picture();
    ASSERT_EQ(grey.size(), colour.size());
    for (std::size_t i = 0; i < grey.size(); ++i) {
      EXPECT_EQ(grey[i].ch, colour[i].ch);
      const tui::Attr expected = colour[i].attr == kPadCell     ? 0x0F
                                 : colour[i].attr == kTrackCell ? 0x07
                                                                : 0x00;
      EXPECT_EQ(grey[i].attr, expected) << "cell " << i;
    }
  });
  Run();
}

TEST_F(PreviewWindow, ZoomPanAndFitChangeTheViewAndComeBackExactly) {
  std::vector<Cell> fitted;
  term.Then([&] { fitted = Picture(); });
  struct Step {
    const char* what;
    std::vector<tui::KeyCode> keys;
    bool same;  // the fitted picture again
  };
  const std::vector<Step> steps = {
      {"zoom in", {'+'}, false},
      {"zoom out again", {'-'}, true},
      {"left", {tui::kbLeft}, false},
      {"right again", {tui::kbRight}, true},
      {"down", {tui::kbDown}, false},
      {"up again", {tui::kbUp}, true},
      {"zoom out", {'-'}, false},
      {"fit", {tui::kbHome}, true},
      {"zoom and pan", {'+', '+', tui::kbRight, tui::kbUp}, false},
      {"fit again", {tui::kbHome}, true},
  };
  for (const Step& step : steps) {
    for (tui::KeyCode key : step.keys)
      key < tui::kbSpecial ? term.Type(std::string(1, char(key))) : term.Key(key);
    term.Then([&, what = step.what, same = step.same] {
      EXPECT_EQ(Picture() == fitted, same) << what << "\n" << term.Screen();
      EXPECT_TRUE(ShowsBraille()) << what;
    });
  }
  Run();
}

TEST_F(PreviewWindow, TheMouseDragsTheBoardCellByCellAndTheWheelMovesIt) {
  std::vector<Cell> fitted;
  term.Then([&] { fitted = Picture(); });
  term.MouseDown(40, 12);
  term.MouseMove(43, 12);
  term.MouseMove(45, 13);
  term.MouseUp(45, 13);
  term.Then([&] {
    // Painted afresh five columns to the right and one row down: the same dots.
    const std::vector<Cell> moved = Picture();
    for (int y = 0; y + 1 < kRows; ++y)
      for (int x = 0; x + 5 < kColumns; ++x)
        ASSERT_EQ(moved[static_cast<std::size_t>((y + 1) * kColumns + x + 5)],
                  fitted[static_cast<std::size_t>(y * kColumns + x)])
            << "cell " << x << ", " << y << "\n"
            << term.Screen();
  });
  term.Key(tui::kbHome);
  term.Wheel(40, 12, -1);
  term.Then([&] {
    // The wheel turned upwards brings the part above into sight: the board moves down.
    const std::vector<Cell> moved = Picture();
    EXPECT_NE(moved, fitted);
    EXPECT_EQ(std::vector<Cell>(moved.begin() + 2 * kColumns, moved.end()),
              std::vector<Cell>(fitted.begin(), fitted.end() - 2 * kColumns))
        << term.Screen();
  });
  term.Wheel(40, 12, 1);
  term.Then([&] { EXPECT_EQ(Picture(), fitted); });
  Run();
}

TEST_F(PreviewWindow, ANewTerminalSizeRepaintsTheBoardInTheMiddleOfTheBiggerWindow) {
  auto litBox = [&](int width, int height) {
    int left = width, right = -1, top = height, bottom = -1;
    for (tui::Attr attr : {kTrackCell, kPadCell})
      for (const tui::Point& p : CellsOf(attr)) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
      }
    return tui::Rect(left, top, right + 1, bottom + 1);
  };
  tui::Rect before;
  term.Then([&] { before = litBox(80, 25); });
  term.Resize(120, 35);
  term.Then([&] {
    const tui::Rect after = litBox(120, 35);
    // Same scale, same middle: the board's cells keep their size and lie 20 columns and
    // 5 rows further in, as the picture's middle did.
    EXPECT_EQ(after.Width(), before.Width()) << term.Screen();
    EXPECT_EQ(after.Height(), before.Height());
    EXPECT_NEAR(after.a.x, before.a.x + 20, 1);
    EXPECT_NEAR(after.a.y, before.a.y + 5, 1);
    EXPECT_EQ(term.CellAt(119, 33).ch, U'┘');  // the window follows the desktop's size
  });
  Run();
}

TEST_F(PreviewWindow, APassThatFailsKeepsThePictureAndAltF3LeavesTheDesktopAsBefore) {
  std::string desktopRow;
  std::vector<Cell> fitted;
  term.Then([&] {
    fitted = Picture();
    std::filesystem::remove(dir.File("BOARD.GRB"));
  });
  term.Type("+");
  term.Then([&] {
    EXPECT_EQ(Picture(), fitted);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_NE(ui.Messages[0].Text.find("BOARD.GRB"), std::string::npos) << ui.Messages[0].Text;
  });
  term.Type("-");  // nothing more is tried once the reading has failed
  term.Key(tui::AltKey(tui::kbF3));
  term.Then([&] {
    EXPECT_FALSE(ShowsBraille()) << term.Screen();
    EXPECT_FALSE(term.Shows("BOARD.GRB"));
    EXPECT_TRUE(DesktopIsEmpty(term)) << term.Screen();
  });
  Run();
  EXPECT_EQ(ui.Messages.size(), 1u);
}

TEST_F(PreviewWindow, AConversionThatEndsAbortedOpensNoWindow) {
  struct Case {
    const char* what;
    bool missingFile;
  };
  for (const Case& c : {Case{"missing file", true}, Case{"aborted by the user", false}}) {
    SCOPED_TRACE(c.what);
    ScriptedUI local;
    tui::VirtualTerminal screen(80, 25);
    TGerberApp program(screen);
    screen.Key(tui::kbEnter);
    // Enough statements for the abort poll of every 50th.
    std::vector<std::string> flashes(120, "X1Y1D03");
    dir.Write("LONG.GRB", GerberText(flashes));
    local.ChosenFiles.push_back(dir.File(c.missingFile ? "NONE.GRB" : "LONG.GRB"));
    if (!c.missingFile) {
      local.AbortRequests.push_back(true);
      local.Answers.push_back(cmCancel);  // "Funktion wirklich abbrechen ?"
    }
    screen.Key(tui::FKey(7));
    screen.Then([&] {
      EXPECT_EQ(program.GetDesktop().Children().size(), 0u) << screen.Screen();
      EXPECT_TRUE(DesktopIsEmpty(screen)) << screen.Screen();
    });
    screen.Key(tui::AltKey('e'));
    program.Run();
    ASSERT_EQ(local.Windows.size(), 1u);
    EXPECT_EQ(local.Windows[0]->WaitForOkCalls, 1);
    EXPECT_EQ(ScriptedUI::RowText(*local.Windows[0], 10), " Konversion abgebrochen !");
  }
}

}  // namespace
}  // namespace kovran::test

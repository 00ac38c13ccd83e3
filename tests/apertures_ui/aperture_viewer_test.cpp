// The aperture viewer on the virtual screen: its place and title, the lines inside its
// frame, scrolling by keys and by the mouse on both bars, and several viewers moved,
// sized, zoomed, switched and closed like every desktop window.
#include "apertures/windows/aperture_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apertures/aperture_viewer_lines.h"
#include "platform/tui/application.h"
#include "platform/tui/commands.h"
#include "platform/tui/desktop.h"
#include "platform/tui/text.h"
#include "platform/tui/virtual_terminal.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

using tui::Event;
using tui::Rect;

// The viewer opens at (5, 3, 70, 16): its lines start at (6, 4), 63 columns by 11 rows.
constexpr int kLeft = 6;
constexpr int kTop = 4;
constexpr int kWidth = 63;
constexpr int kRows = 11;

class ApertureViewerTest : public ::testing::Test {
 protected:
  ApertureViewerTest() : term(80, 25), app(term) {
    ResetSettingsAndGlobals();
    std::vector<TAperture> records;
    for (int i = 0; i < 30; ++i) records.push_back(Aperture(10 + i, 0.1 * (i + 1), ApertureShape::Round));
    dir.Write("T.COD", ApertureTableBytes(records));
  }
  ~ApertureViewerTest() override { ResetSettingsAndGlobals(); }

  TApertureViewer* Open() {
    ShowApertureFile(dir.File("T.COD"));
    return dynamic_cast<TApertureViewer*>(app.GetDesktop().Current());
  }
  /// Line `line` of the viewer from column `column`, as wide as its interior.
  std::string Shown(const TApertureViewer& viewer, std::size_t line, std::size_t column = 0) const {
    std::u32string text = tui::Decode(viewer.Lines()[line]);
    text = column < text.size() ? text.substr(column) : U"";
    text.resize(kWidth, U' ');
    return tui::Encode(text);
  }
  void Quit() {
    term.Push(Event::Command(tui::cmQuit));
    app.Run();
    EXPECT_TRUE(term.ScriptEmpty());
  }

  TempDir dir;
  tui::VirtualTerminal term;
  tui::Application app;
};

TEST_F(ApertureViewerTest, ShowsItsLinesInsideTheFrameTitledWithTheFile) {
  Settings.ApertureUnit = 1;
  TApertureViewer* viewer = Open();
  ASSERT_NE(viewer, nullptr);
  Settings.ApertureUnit = 0;  // an open viewer keeps the unit it was made with
  term.Then([&] {
    EXPECT_EQ(viewer->Bounds(), Rect(5, 3, 70, 16));
    EXPECT_NE(term.Row(3).find(" " + dir.File("T.COD") + " "), std::string::npos) << term.Row(3);
    EXPECT_EQ(term.Text(kLeft, kTop, kWidth), Shown(*viewer, 0));
    const std::string header = " D-Code:  Horizontal   Vertikal   Form    Größen:mil";
    EXPECT_EQ(term.Text(kLeft, kTop, tui::TextWidth(header)), header);
    const std::string d10 = " D10  :      4" + std::string(19, ' ') + "Rund";
    EXPECT_EQ(term.Text(kLeft, kTop + 1, tui::TextWidth(d10)), d10);
    EXPECT_EQ(term.Text(5, kTop + 1, 1), "║") << "the frame stays left of the lines";
  });
  Quit();
  EXPECT_EQ(viewer->Lines().size(), 31u);
}

TEST_F(ApertureViewerTest, KeysScrollTheLinesDownAndAcrossTo128Columns) {
  struct Row {
    std::vector<tui::KeyCode> keys;
    std::size_t firstLine;  // the line at the top row after the keys
    std::size_t column;     // the first column shown
  };
  const Row rows[] = {
      {{tui::kbDown}, 1, 0},
      {{tui::kbPgDn}, 1 + 10, 0},
      {{tui::CtrlKey(tui::kbPgDn)}, 31 - kRows, 0},
      {{tui::kbRight, tui::kbRight, tui::kbRight}, 31 - kRows, 3},
      {{tui::kbEnd}, 31 - kRows, 128 - kWidth},
      {{tui::kbHome, tui::CtrlKey(tui::kbPgUp), tui::kbUp}, 0, 0},
  };
  TApertureViewer* viewer = Open();
  ASSERT_NE(viewer, nullptr);
  for (const Row& row : rows) {
    for (tui::KeyCode key : row.keys) term.Key(key);
    term.Then([&, row] {
      for (int y = 0; y < kRows; ++y)
        EXPECT_EQ(term.Text(kLeft, kTop + y, kWidth), Shown(*viewer, row.firstLine + y, row.column))
            << "line " << row.firstLine << " column " << row.column << " row " << y;
    });
  }
  Quit();
}

TEST_F(ApertureViewerTest, ClicksOnTheBarsAndTheWheelScrollTheLines) {
  TApertureViewer* viewer = Open();
  ASSERT_NE(viewer, nullptr);
  term.Click(69, 14);  // the vertical bar's down arrow
  term.Click(69, 14);
  term.Click(67, 15);  // the horizontal bar's right arrow
  term.Then([&] { EXPECT_EQ(term.Text(kLeft, kTop, kWidth), Shown(*viewer, 2, 1)); });
  term.Click(69, 4);  // the up arrow
  term.Click(7, 15);  // the left arrow
  term.Then([&] { EXPECT_EQ(term.Text(kLeft, kTop, kWidth), Shown(*viewer, 1, 0)); });
  term.Wheel(30, 8, 1);  // over the lines
  term.Then([&] { EXPECT_EQ(term.Text(kLeft, kTop, kWidth), Shown(*viewer, 4, 0)); });
  Quit();
}

TEST_F(ApertureViewerTest, SeveralViewersAreMovedSizedZoomedSwitchedAndClosed) {
  TApertureViewer* first = Open();
  TApertureViewer* second = Open();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto interior = [](const TApertureViewer* viewer) {
    return dynamic_cast<const tui::Group*>(viewer)->Children().back()->Size();
  };
  term.Then([&] { EXPECT_EQ(app.GetDesktop().Current(), second); });
  term.Push(Event::Command(tui::cmNext));
  term.Then([&] { EXPECT_EQ(app.GetDesktop().Current(), first); });
  term.Push(Event::Command(tui::cmZoom));
  term.Then([&] {
    EXPECT_EQ(first->Bounds(), app.GetDesktop().Extent());
    EXPECT_EQ(interior(first), (tui::Point{78, 23})) << "the lines follow the window";
    EXPECT_EQ(term.Text(1, 1, 78), Shown(*first, 0) + std::string(78 - kWidth, ' '));
  });
  term.Push(Event::Command(tui::cmZoom));
  term.Push(Event::Command(tui::cmResize));
  term.Key(tui::kbRight);
  term.Key(tui::kbRight);
  term.Key(tui::kbDown);
  term.Key(tui::ShiftKey(tui::kbLeft));  // sizes it
  term.Key(tui::kbEnter);
  term.Then([&] {
    EXPECT_EQ(first->Bounds(), Rect(7, 4, 71, 17));
    EXPECT_EQ(interior(first), (tui::Point{62, 11}));
    EXPECT_EQ(second->Bounds(), Rect(5, 3, 70, 16));
  });
  term.MouseDown(30, 4);  // the title row of the first
  term.MouseMove(20, 8);
  term.MouseUp(20, 8);
  term.MouseDown(60, 20);  // its bottom-right corner, now at (60, 20)
  term.MouseMove(65, 22);
  term.MouseUp(65, 22);
  term.Then([&] {
    EXPECT_EQ(first->Bounds(), Rect(-3, 8, 66, 23)) << "moved by the title, then sized by the corner";
    EXPECT_EQ(interior(first), (tui::Point{67, 13}));
  });
  term.Push(Event::Command(tui::cmClose));
  term.Then([&] {
    EXPECT_EQ(app.GetDesktop().Children().size(), 1u);
    EXPECT_EQ(app.GetDesktop().Current(), second);
    EXPECT_EQ(term.Text(kLeft, kTop, kWidth), Shown(*second, 0));
  });
  term.Push(Event::Command(tui::cmClose));
  term.Then([&] {
    EXPECT_TRUE(app.GetDesktop().Children().empty());
    std::string background;
    for (int x = 0; x < 80; ++x) background += "░";
    for (int y = 0; y < 25; ++y) EXPECT_EQ(term.Row(y), background) << "row " << y;
  });
  Quit();
}

}  // namespace
}  // namespace kovran::test

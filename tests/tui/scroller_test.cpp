// A scroller in a window, moved by the window's scroll bars with keys and clicks.
#include "platform/tui/scroller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/tui/commands.h"
#include "platform/tui/desktop.h"
#include "platform/tui/window.h"
#include "tui_fixture.h"

namespace kovran::tui::test {
namespace {

/// Shows "row:column" of the area's cell at its top-left corner.
class Lines : public Scroller {
 public:
  using Scroller::Scroller;
  void Draw(Canvas& canvas) override {
    canvas.Fill(Extent(), U' ', Color(Role::ScrollerNormal));
    canvas.Text(0, 0, std::to_string(Delta().y) + ":" + std::to_string(Delta().x),
                Color(Role::ScrollerNormal));
  }
};

class ScrollerTest : public TuiTest {
 protected:
  ScrollerTest() {
    window = app.GetDesktop().Insert(std::make_unique<Window>(Rect(0, 0, 30, 12), "Liste"));
    // The window's standard bars sit on its frame and answer the keyboard.
    auto* v = window->Insert(std::make_unique<ScrollBar>(Rect(29, 1, 30, 11), true));
    auto* h = window->Insert(std::make_unique<ScrollBar>(Rect(2, 11, 28, 12), true));
    lines = window->Insert(std::make_unique<Lines>(Rect(1, 1, 29, 11), h, v));
    lines->SetLimit(128, 400);
    lines->Focus();
  }
  Point After(std::initializer_list<KeyCode> keys) {
    for (KeyCode key : keys) term.Key(key);
    term.Push(Event::Command(cmQuit));
    app.Run();
    return lines->Delta();
  }
  Window* window;
  Lines* lines;
};

TEST_F(ScrollerTest, KeysOnTheBarsMoveTheView) {
  EXPECT_EQ(After({kbDown, kbDown}), (Point{0, 2}));
  EXPECT_EQ(After({kbPgDn}), (Point{0, 2 + 9}));
  EXPECT_EQ(After({CtrlKey(kbPgDn)}), (Point{0, 400 - 10}));
  EXPECT_EQ(After({kbRight, kbEnd}), (Point{128 - 28, 390}));
  EXPECT_EQ(After({kbHome, CtrlKey(kbPgUp)}), (Point{0, 0}));
}

TEST_F(ScrollerTest, ClicksOnArrowsAndPageAreaMoveTheViewAndItIsDrawnAgain) {
  term.Click(29, 10);  // the down arrow
  term.Click(29, 5);   // the page area below the thumb
  term.Then([&] { EXPECT_EQ(term.Text(1, 1, 4), "10:0"); });
  term.Click(27, 11);  // the right arrow
  term.Then([&] { EXPECT_EQ(term.Text(1, 1, 4), "10:1"); });
  term.Push(Event::Command(cmQuit));
  app.Run();
}

TEST_F(ScrollerTest, TheWheelOverTheViewScrollsThreeRowsANotchWithinTheLimits) {
  struct Row {
    int notches;
    int row;  // the area's row at the top afterwards
  };
  const Row rows[] = {{2, 6}, {-1, 3}, {-5, 0}, {200, 400 - 10}};
  for (const Row& row : rows) {
    term.Wheel(10, 5, row.notches);
    term.Then([&, row] { EXPECT_EQ(lines->Delta(), (Point{0, row.row})) << row.notches; });
  }
  term.Wheel(29, 5, 1);  // over the bar, which does not take the wheel
  term.Then([&] { EXPECT_EQ(lines->Delta(), (Point{0, 390})); });
  term.Push(Event::Command(cmQuit));
  app.Run();
}

}  // namespace
}  // namespace kovran::tui::test

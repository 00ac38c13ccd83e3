// The application: menu bar, status line, command enabling, windows on the desktop,
// terminal size changes and screen modes.
#include "platform/tui/application.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/tui/commands.h"
#include "platform/tui/desktop.h"
#include "platform/tui/menu.h"
#include "platform/tui/message_box.h"
#include "platform/tui/status_line.h"
#include "platform/tui/virtual_terminal.h"
#include "platform/tui/window.h"

namespace kovran::tui::test {
namespace {

constexpr std::uint16_t cmOne = 1000;
constexpr std::uint16_t cmTwo = 1001;
// The one command that RecordingApp disables at the start; the tests for greyed items and dead
// keys rest on it.
constexpr std::uint16_t cmOff = 1002;

/// Records every command that reaches it.
class RecordingApp : public Application {
 public:
  // The disabled command has a different key in each bar, Alt-A in the menu and F9 in the status
  // line, so each path can be tested alone. F2 and Alt-E are bound in both.
  explicit RecordingApp(Terminal& terminal) : Application(terminal) {
    SetMenuBar(std::make_unique<MenuBar>(
        Rect(0, 0, 80, 1), std::vector<MenuItem>{
                               NewSubmenu("~≡~", 0, {NewItem("~E~rster", "", kbNoKey, cmOne)}),
                               NewSubmenu("~D~atei", 0,
                                          {NewItem("~Z~weiter...", "F2", kbF2, cmTwo), NewLine(),
                                           NewItem("~A~us", "Alt-A", AltKey('a'), cmOff),
                                           NewItem("~E~nde", "Alt-E", AltKey('e'), cmQuit)}),
                           }));
    SetStatusLine(std::make_unique<StatusLine>(
        Rect(0, 24, 80, 25), std::vector<StatusDef>{{0,
                                                     0xFFFF,
                                                     {{"~F2~ Zwei", kbF2, cmTwo},
                                                      {"~F9~ Aus", FKey(9), cmOff},
                                                      {"~F10~ Menu", kbF10, cmMenu},
                                                      {"~ALT-F3~ Schließe", AltKey(kbF3), cmClose},
                                                      {"~ALT-E~ Ende", AltKey('e'), cmQuit}}}}));
    // Commands are disabled, not single items: this one call greys "Aus" in the menu and in the
    // status line.
    DisableCommands({cmOff});
  }
  /// Commands as they came, and keys that the menu bar turned into commands.
  void HandleEvent(Event& event) override {
    // The base class may change or use up the event, so its kind and code are saved before the
    // call. A command is recorded as it arrived, even if nothing is left of it afterwards; any
    // other event counts only if it has become a command.
    const bool command = event.what == evCommand;
    const std::uint16_t code = event.command;
    Application::HandleEvent(event);
    if (command)
      commands.push_back(code);
    else if (event.what == evCommand)
      commands.push_back(event.command);
  }
  std::vector<std::uint16_t> commands;
};

class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() : term(80, 25), app(term) {}
  /// Runs the event loop over the script, ending it with Alt+E unless the script
  /// quits by itself; the commands seen, without that last cmQuit.
  std::vector<std::uint16_t> Run(bool scriptQuits = false) {
    // The key goes to the end of the script, so a test must queue its steps before calling Run.
    if (!scriptQuits) term.Key(AltKey('e'));
    app.Run();
    // Steps left over would mean that the loop ended early and that expectations queued with Then
    // were never checked.
    EXPECT_TRUE(term.ScriptEmpty());
    std::vector<std::uint16_t> seen = app.commands;
    // Takes off one cmQuit at most, the one from the added Alt+E. A script that quits by itself
    // keeps its own, and the test has to expect it.
    if (!scriptQuits && !seen.empty() && seen.back() == cmQuit) seen.pop_back();
    return seen;
  }
  // Declared before app, which is built on a reference to it; the terminal is therefore created
  // first and destroyed last.
  VirtualTerminal term;
  RecordingApp app;
};

TEST_F(ApplicationTest, MenuBarAndStatusLineShowTheirTexts) {
  // The function is only queued here. It runs inside Run when the script reaches it, and so sees
  // the screen of that moment.
  term.Then([&] {
    EXPECT_EQ(term.Text(0, 0, 10), " ≡ Datei  ");
    EXPECT_EQ(term.Text(0, 24, 40), " F2 Zwei  F9 Aus  F10 Menu  ALT-F3 Schli");
    // Column 1 is the F of "F2". Column 12, below, is the space inside "F9 Aus", which covers
    // columns 10 to 15.
    EXPECT_EQ(term.AttrAt(1, 24), ColorOf(smCO80, Scheme::Gray, Role::MenuShortcut));
    EXPECT_EQ(term.AttrAt(12, 24), ColorOf(smCO80, Scheme::Gray, Role::MenuDisabled));
    EXPECT_EQ(term.Text(0, 1, 3), "░░░");
  });
  EXPECT_TRUE(Run().empty());
}

TEST_F(ApplicationTest, MenusChooseByKeysAndMouse) {
  struct Row {
    const char* how;
    std::function<void(VirtualTerminal&)> script;
    std::vector<std::uint16_t> expected;
    // Set where the chosen item is cmQuit itself, so that Run neither adds Alt+E nor strips the
    // command.
    bool quits = false;
  };
  // F10 reaches the menu by way of the status line's cmMenu, so the rows that start with it expect
  // that command first. Alt+D opens its submenu without one.
  const Row rows[] = {
      {"F10, Enter, Enter",
       [](VirtualTerminal& t) {
         t.Key(kbF10);
         t.Key(kbEnter);
         t.Key(kbEnter);
       },
       {cmMenu, cmOne}},
      {"Alt+D, Enter",
       [](VirtualTerminal& t) {
         t.Key(AltKey('d'));
         t.Key(kbEnter);
       },
       {cmTwo}},
      {"Alt+D, z",
       [](VirtualTerminal& t) {
         t.Key(AltKey('d'));
         t.Key('z');
       },
       {cmTwo}},
      {"F10, Right, Down, Enter",
       [](VirtualTerminal& t) {
         t.Key(kbF10);
         t.Key(kbRight);
         t.Key(kbDown);
         t.Key(kbEnter);
       },
       {cmMenu, cmTwo}},
      {"a disabled item stays",
       [](VirtualTerminal& t) {
         t.Key(AltKey('d'));
         t.Key('a');
         t.Key(kbEsc);
         t.Key(kbEsc);
       },
       {}},
      {"separators are skipped",
       [](VirtualTerminal& t) {
         // The menu opens on "Zweiter...". The first Down passes the line and lands on "Aus", the
         // second on "Ende". If the line were a stop, Enter would meet the disabled "Aus" and no
         // cmQuit would come.
         t.Key(AltKey('d'));
         t.Key(kbDown);
         t.Key(kbDown);
         t.Key(kbEnter);
       },
       {cmQuit},
       true},
      {"hot key F2", [](VirtualTerminal& t) { t.Key(kbF2); }, {cmTwo}},
      {"disabled hot keys",
       [](VirtualTerminal& t) {
         t.Key(AltKey('a'));
         t.Key(FKey(9));
       },
       {}},
      {"click on the bar and an item",
       [](VirtualTerminal& t) {
         // Column 4 of the bar is the first "a" of "Datei". The submenu's frame takes screen row
         // 1, so row 2 is its first item.
         t.Click(4, 0);
         t.Click(5, 2);
       },
       {cmTwo}},
      {"click beside the menu closes it",
       [](VirtualTerminal& t) {
         t.Click(4, 0);
         t.Click(60, 12);
       },
       {}},
      {"click on a status item", [](VirtualTerminal& t) { t.Click(3, 24); }, {cmTwo}},
      {"click on a disabled status item", [](VirtualTerminal& t) { t.Click(12, 24); }, {}},
  };
  for (const Row& row : rows) {
    // All rows share one application, so the commands of the row before have to go first.
    app.commands.clear();
    row.script(term);
    EXPECT_EQ(Run(row.quits), row.expected) << row.how;
  }
}

TEST_F(ApplicationTest, AnOpenSubmenuShowsItsItemsKeyTextsAndDisabledState) {
  term.Key(AltKey('d'));
  term.Then([&] {
    EXPECT_EQ(term.Text(2, 1, 18), "┌────────────────┐");
    EXPECT_EQ(term.Text(2, 2, 18), "│ Zweiter...  F2 │");
    EXPECT_EQ(term.Text(2, 3, 18), "├────────────────┤");
    EXPECT_EQ(term.Text(2, 4, 18), "│ Aus      Alt-A │");
    // The frame starts at column 2, so column 4 holds an item's first letter: here the highlighted
    // Z of the selected item. Column 5 in row 4 is the u of "Aus".
    EXPECT_EQ(term.AttrAt(4, 2), ColorOf(smCO80, Scheme::Gray, Role::MenuSelectedShortcut));
    EXPECT_EQ(term.AttrAt(5, 4), ColorOf(smCO80, Scheme::Gray, Role::MenuDisabled));
  });
  term.Key(kbEsc);
  term.Key(kbEsc);
  EXPECT_TRUE(Run().empty());
}

TEST_F(ApplicationTest, EnablingACommandTakesEffectAtOnce) {
  // The same key is pressed before and after the command is enabled. Exactly one cmOff is
  // expected, so the first press must have done nothing.
  term.Key(AltKey('a'));
  term.Then([&] { app.EnableCommands({cmOff}); });
  term.Key(AltKey('a'));
  term.Then([&] { EXPECT_EQ(term.AttrAt(12, 24), ColorOf(smCO80, Scheme::Gray, Role::MenuNormal)); });
  EXPECT_EQ(Run(), (std::vector<std::uint16_t>{cmOff}));
}

class WindowTest : public ApplicationTest {
 protected:
  WindowTest() {
    // Window bounds count from the desktop, which begins below the menu bar: desktop row 2 is
    // screen row 3. Right and bottom edges are exclusive, so "Zwei" covers columns 10 to 39 and
    // screen rows 6 to 15.
    first = app.GetDesktop().Insert(std::make_unique<Window>(Rect(2, 2, 30, 10), "Eins", 1));
    second = app.GetDesktop().Insert(std::make_unique<Window>(Rect(10, 5, 40, 15), "Zwei", 2));
  }
  // The desktop owns the windows. These pointers are good only until their window is closed, after
  // which a test may ask the desktop but not the window.
  Window* first;
  Window* second;
};

TEST_F(WindowTest, TheLastInsertedWindowIsActiveAndNextCycles) {
  term.Then([&] {
    EXPECT_EQ(app.GetDesktop().Current(), second);
    EXPECT_EQ(term.Text(10, 6, 1), "╔") << "the active window's frame is double";
    EXPECT_EQ(term.Text(2, 3, 1), "┌");
  });
  term.Push(Event::Command(cmNext));
  term.Then([&] { EXPECT_EQ(app.GetDesktop().Current(), first); });
  term.Push(Event::Command(cmNext));
  term.Then([&] { EXPECT_EQ(app.GetDesktop().Current(), second); });
  // Column 5 lies left of "Zwei", which starts at column 10, so the click reaches "Eins".
  term.Click(5, 3);  // a click on the window behind brings it forward
  term.Then([&] { EXPECT_EQ(app.GetDesktop().Current(), first); });
  Run();
}

TEST_F(WindowTest, MovesByMouseAndKeyboardWithinItsLimits) {
  // The drag goes 5 columns right and 2 rows down, which takes (10, 5, 40, 15) to (15, 7, 45, 17).
  // The arrow keys then move the window 2 left and 1 up, and Enter keeps the result.
  term.MouseDown(20, 6);  // on the title row of "Zwei" (desktop row 5)
  term.MouseMove(25, 8);
  term.MouseUp(25, 8);
  term.Then([&] { EXPECT_EQ(second->Bounds(), Rect(15, 7, 45, 17)); });
  term.Push(Event::Command(cmResize));
  term.Key(kbLeft);
  term.Key(kbLeft);
  term.Key(kbUp);
  term.Key(kbEnter);
  term.Then([&] { EXPECT_EQ(second->Bounds(), Rect(13, 6, 43, 16)); });
  term.Push(Event::Command(cmResize));
  term.Key(kbRight);
  term.Key(kbEsc);  // Esc puts it back
  term.Then([&] { EXPECT_EQ(second->Bounds(), Rect(13, 6, 43, 16)); });
  // The title is on desktop row 6 by now, hence screen row 7. The drag of 12 rows up would put the
  // top at -6, but it has to stop at 0.
  term.MouseDown(20, 7);
  term.MouseMove(20, -5);  // the top edge stops at the desktop's top
  term.MouseUp(20, -5);
  term.Then([&] { EXPECT_EQ(second->Bounds().a.y, 0); });
  Run();
}

TEST_F(WindowTest, ZoomIconCloseCommandAndGrowCorner) {
  term.Click(40 - 4, 6);  // "[↑]" of "Zwei"
  term.Then([&] { EXPECT_EQ(second->Bounds(), app.GetDesktop().Extent()); });
  // The same command zooms and restores: the window returns to the bounds it had before the icon
  // was clicked.
  term.Push(Event::Command(cmZoom));
  term.Then([&] { EXPECT_EQ(second->Bounds(), Rect(10, 5, 40, 15)); });
  // Column 39 is the last one inside the right edge, and desktop row 14 is screen row 15. Dragging
  // by (5, 2) moves only the lower right corner, from (40, 15) to (45, 17).
  term.MouseDown(39, 15);  // the bottom-right corner
  term.MouseMove(44, 17);
  term.MouseUp(44, 17);
  term.Then([&] { EXPECT_EQ(second->Bounds(), Rect(10, 5, 45, 17)); });
  term.Key(AltKey(kbF3));  // the status line's close command
  term.Then([&] {
    EXPECT_EQ(app.GetDesktop().Children().size(), 1u) << "\"Zwei\" is closed and destroyed";
    EXPECT_EQ(app.GetDesktop().Current(), first);
  });
  Run();
}

TEST_F(WindowTest, WindowCommandsFollowTheFrontWindow) {
  term.Then([&] { EXPECT_TRUE(app.CommandEnabled(cmClose)); });
  // Two closes empty the desktop. With no window left to act on, closing, zooming and switching
  // must all be disabled.
  term.Push(Event::Command(cmClose));
  term.Push(Event::Command(cmClose));
  term.Then([&] {
    EXPECT_FALSE(app.CommandEnabled(cmClose));
    EXPECT_FALSE(app.CommandEnabled(cmZoom));
    EXPECT_FALSE(app.CommandEnabled(cmNext));
  });
  Run();
}

TEST_F(ApplicationTest, ASizeChangeWhileADialogIsOpenMovesTheStatusLine) {
  // This test never calls Run. The message box at the end runs the event loop, so the whole script
  // plays while the box is open, and the queued Enter answers it.
  term.Then([&] { EXPECT_EQ(term.Text(0, 24, 8), " F2 Zwei"); });
  term.Resize(100, 30);
  term.Then([&] {
    EXPECT_EQ(term.Text(0, 29, 8), " F2 Zwei");
    // The menu bar and the status line take one row each, which leaves 28 of the 30.
    EXPECT_EQ(app.GetDesktop().Size(), (Point{100, 28}));
    EXPECT_NE(term.Screen().find("Hinweis"), std::string::npos);
  });
  term.Resize(30, 6);  // smaller than the box: what fits is shown
  term.Then([&] { EXPECT_EQ(term.Text(0, 5, 8), " F2 Zwei"); });
  term.Key(kbEnter);
  EXPECT_EQ(MessageBox("Größe", BoxKind::Information, mbOK), cmOK);
}

TEST(StatusLineKeyOnlyItem, TakesNoRoomAndItsKeyGivesItsCommand) {
  VirtualTerminal term(80, 25);
  Application app(term);
  auto owned = std::make_unique<StatusLine>(
      Rect(0, 24, 80, 25),
      std::vector<StatusDef>{
          {0,
           0xFFFF,
           {{"~F2~ Zwei", kbF2, cmTwo}, {"", AltKey('x'), cmQuit}, {"~ALT-E~ Ende", AltKey('e'), cmQuit}}}});
  // Taken before the ownership moves to the application; it stays valid because the application
  // keeps the object alive.
  StatusLine& line = *owned;
  app.SetStatusLine(std::move(owned));
  struct Row {
    KeyCode key;
    std::uint16_t command;  // 0: the key stays a key
  };
  const Row rows[] = {{AltKey('x'), cmQuit}, {AltKey('e'), cmQuit}, {kbF2, cmTwo}, {AltKey('y'), 0}};
  for (const Row& row : rows) {
    Event event = Event::Key(row.key);
    // The line is called directly, without an event loop, so the test can see what it made of the
    // event. Alt+Y belongs to no item and has to come out still a key.
    line.HandleEvent(event);
    EXPECT_EQ(event.what == evCommand ? event.command : 0, row.command) << "key " << row.key;
  }
  app.UpdateScreen();
  EXPECT_EQ(term.Text(0, 24, 22), " F2 Zwei  ALT-E Ende  ");
  // Item 1 is the one without text. The item after it starts at the same column, so it takes up no
  // space, not even a gap.
  EXPECT_EQ(line.ItemX(2), line.ItemX(1));
}

TEST_F(ApplicationTest, ScreenModesChangeTheColours) {
  Attr colour = 0;
  // Cell (5, 5) shows bare desktop, as no window is open. Its colour is kept to check that going
  // back to the first mode restores it exactly.
  term.Then([&] { colour = term.AttrAt(5, 5); });
  term.Then([&] { app.SetScreenMode(smBW80); });
  term.Key(kbF5);  // any key: the screen is drawn before it is read
  term.Then([&] {
    EXPECT_NE(term.AttrAt(5, 5), colour);
    EXPECT_EQ(term.AttrAt(5, 5), ColorOf(smBW80, Scheme::Blue, Role::Background));
    app.SetScreenMode(smCO80);
  });
  term.Key(kbF5);
  term.Then([&] { EXPECT_EQ(term.AttrAt(5, 5), colour); });
  Run();
}

TEST(MonochromeTerminal, StartsInTheMonochromeMode) {
  // The third argument makes a terminal without colours. The mode is read without running the
  // loop, so the constructor must already have chosen it.
  VirtualTerminal term(80, 25, false);
  Application app(term);
  EXPECT_EQ(app.ScreenMode(), smMono);
}

}  // namespace
}  // namespace kovran::tui::test

// Lists: focus movement, scroll bars, columns, double clicks, incremental search.
#include <gtest/gtest.h>

#include <memory>

#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "platform/tui/list_viewer.h"
#include "platform/tui/window.h"
#include "tui_fixture.h"

namespace kovran::tui::test {
namespace {

/// A dialog that ends with cmYes when its list reports a chosen item.
class ListDialog : public Dialog {
 public:
  // The list shows five rows (2 to 6) of its ten items, so it has to scroll. The names are given
  // in sorted order, so the tests can refer to them by index: 3 is "Ecke", 7 is "Rund". OK is the
  // default button, so a queued Enter ends the dialog.
  ListDialog() : Dialog(Rect(0, 0, 40, 12), "Liste") {
    bar = Insert(std::make_unique<ScrollBar>(Rect(22, 2, 23, 7)));
    list = Insert(std::make_unique<SortedListBox>(Rect(2, 2, 22, 7), 1, bar));
    Insert(std::make_unique<Button>(Rect(25, 8, 35, 10), "O~K~", cmOK, bfDefault));
    list->NewList({"Achteck", "Augen", "Band", "Ecke", "Elko", "Oval", "Quadrat", "Rund", "Rundung", "Zoll"});
    list->Focus();
  }
  void HandleEvent(Event& event) override {
    Dialog::HandleEvent(event);
    // The base class sees the event first, and only what it leaves uncleared arrives here. Ending
    // with cmYes tells a double click apart from Enter, which goes through the OK button.
    if (event.what == evBroadcast && event.command == cmListItemSelected) {
      ClearEvent(event);
      EndModal(cmYes);
    }
  }
  ScrollBar* bar;
  SortedListBox* list;
};

class ListBoxTest : public TuiTest {
 protected:
  // Queues the keys and a closing Enter before ExecView, which blocks until the dialog ends. The
  // dialog lives for the whole test, so each call starts from the focus the previous one left.
  int Focused(std::initializer_list<KeyCode> keys) {
    for (KeyCode key : keys) term.Key(key);
    term.Key(kbEnter);
    app.ExecView(dialog);
    return dialog.list->FocusedItem();
  }
  ListDialog dialog;
};

TEST_F(ListBoxTest, IncrementalSearchFocusesTheFirstMatchAndRefusesWhatMatchesNothing) {
  struct Row {
    std::vector<KeyCode> keys;
    int expected;
    const char* search;
  };
  // Matching ignores case, while the search text keeps what was typed: "Rundu", but "zoll". A
  // refused character changes neither text nor focus.
  const Row rows[] = {
      {{'r'}, 7, "r"},
      {{'R', 'u', 'n', 'd', 'u'}, 8, "Rundu"},
      {{'e', 'l'}, 4, "el"},
      {{'e', 'x'}, 3, "e"},  // "x" matches nothing after "e" and is refused
      {{'a', 'u', kbBack}, 0, "a"},
      {{'q', kbDown}, 7, ""},  // moving the focus ends the search
      {{'z', 'o', 'l', 'l', 'i'}, 9, "zoll"},
      {{'0'}, 0, ""},
  };
  for (const Row& row : rows) {
    // One dialog serves all the rows. Without this reset the last row would start at "Zoll" (9),
    // and its refused "0" could not give 0.
    dialog.list->FocusItem(0);
    for (KeyCode key : row.keys) term.Key(key);
    std::string search;
    // Runs inside the modal loop, after the row's keys and before Enter closes the dialog.
    term.Then([&] { search = Encode(dialog.list->SearchText()); });
    term.Key(kbEnter);
    app.ExecView(dialog);
    EXPECT_EQ(dialog.list->FocusedItem(), row.expected) << "search " << row.search;
    EXPECT_EQ(search, row.search);
  }
}

TEST_F(ListBoxTest, KeysMoveTheFocusAndTheListScrolls) {
  EXPECT_EQ(Focused({kbDown, kbDown}), 2);
  EXPECT_EQ(Focused({kbPgDn}), 2 + 5);
  EXPECT_EQ(Focused({CtrlKey(kbPgDn)}), 9);
  // Ten items less five visible rows: the last item stands at the bottom of the view.
  EXPECT_EQ(dialog.list->TopItem(), 5);
  EXPECT_EQ(dialog.bar->Value(), 9);
  EXPECT_EQ(Focused({CtrlKey(kbPgUp), kbUp}), 0);
}

TEST_F(ListBoxTest, ScrollBarClicksMoveTheFocus) {
  term.Click(22, 6);  // the down arrow
  term.Click(22, 6);
  term.Key(kbEnter);
  app.ExecView(dialog);
  EXPECT_EQ(dialog.list->FocusedItem(), 2);
}

TEST_F(ListBoxTest, DoubleClickChoosesAndTheRowsShowTheFocus) {
  term.Then([&] {
    EXPECT_EQ(term.Text(3, 2, 7), "Achteck");
    EXPECT_EQ(term.AttrAt(3, 2), ColorOf(smCO80, Scheme::Gray, Role::ListFocused));
    EXPECT_EQ(term.AttrAt(3, 3), ColorOf(smCO80, Scheme::Gray, Role::ListNormal));
  });
  // The list starts at row 2, so row 4 is item 2. No Enter is queued: the click marked as double
  // has to end the dialog.
  term.Click(5, 4);
  term.Click(5, 4, true);
  EXPECT_EQ(app.ExecView(dialog), cmYes);
  EXPECT_EQ(dialog.list->FocusedItem(), 2);
}

TEST(ListViewerColumns, TwoColumnsFillTopDownThenAcross) {
  VirtualTerminal term(80, 25);
  Application app(term);
  Dialog dialog(Rect(0, 0, 30, 8), "Spalten");
  // Three rows in two columns show six of the eight items. Right moves the focus by one column's
  // height, from 0 to 3 and then to 6, where the list scrolls on by one column.
  auto* list = dialog.Insert(std::make_unique<ListBox>(Rect(1, 1, 21, 4), 2, nullptr));
  list->NewList({"a", "b", "c", "d", "e", "f", "g", "h"});
  list->Focus();
  term.Key(kbRight);
  term.Then([&] {
    // Columns of ten: nine for the item, then the divider.
    EXPECT_EQ(term.Text(1, 1, 20), " a       │ d        ");
    EXPECT_EQ(term.Text(1, 3, 20), " c       │ f        ");
  });
  term.Key(kbRight);
  term.Then([&] { EXPECT_EQ(term.Text(1, 1, 20), " d       │ g        "); });
  term.Key(kbEsc);
  app.ExecView(dialog);
  EXPECT_EQ(list->FocusedItem(), 6);
}

}  // namespace
}  // namespace kovran::tui::test

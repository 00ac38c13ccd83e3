// The record list box and dialog: private copies in key order, loading and storing,
// the focus broadcast, double clicks, the end commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "support/scripted_ui.h"
#include "tui_fixture.h"
#include "ui/record_collection.h"
#include "ui/windows/record_list_box.h"
#include "ui/windows/record_list_dialog.h"

namespace kovran::tui::test {
namespace {

// Five-byte records: a name of up to three characters (length-prefixed) and a value.
constexpr std::uint16_t kSize = 5;

// Byte 0 holds the length, bytes 1 to 3 the name and byte 4 the value: ("A", 1) gives 1, 'A', 0,
// 0, 1. Unused name bytes stay zero, so whole records can be compared. Names must not exceed three
// characters: a fourth would be overwritten by the value, and more would run past the end.
std::vector<std::uint8_t> Record(std::string_view name, std::uint8_t value) {
  std::vector<std::uint8_t> record(kSize, 0);
  record[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), record.begin() + 1);
  record[4] = value;
  return record;
}

// Joins the records without gaps, the form in which the dialog takes an array: four rows give 20
// bytes.
std::vector<std::uint8_t> Records(std::initializer_list<std::pair<std::string_view, std::uint8_t>> rows) {
  std::vector<std::uint8_t> all;
  for (auto [name, value] : rows) {
    std::vector<std::uint8_t> record = Record(name, value);
    all.insert(all.end(), record.begin(), record.end());
  }
  return all;
}

// The name part of a record.
std::string NameOf(const std::uint8_t* record) {
  // Skips the length byte and reads as many characters as it says, so the zero padding does not
  // get into the name.
  return std::string(reinterpret_cast<const char*>(record) + 1, record[0]);
}

class NameList : public TRecordListBox {
 public:
  NameList(const Rect& bounds, ScrollBar* bar) : TRecordListBox(bounds, kSize, kkString, 1, bar) {}
  std::string RecordText(std::span<const std::uint8_t> record, int) const override {
    return NameOf(record.data()) + " = " + std::to_string(record[4]);
  }
};

class NameDialog : public TRecordListDialog {
 public:
  // ListBox is set only in this constructor body, after the base class has been built. That is why
  // the tests call LoadList as a separate step afterwards.
  explicit NameDialog(Source source) : TRecordListDialog(Rect(0, 0, 40, 12), kSize, source, "Namen") {
    ScrollBar* bar = Insert(std::make_unique<ScrollBar>(Rect(22, 2, 23, 8)));
    ListBox = Insert(std::make_unique<NameList>(Rect(2, 2, 22, 8), bar));
    Insert(std::make_unique<Button>(Rect(25, 9, 35, 11), "O~K~", cmOK, bfDefault));
  }
  // The cast is unchecked. It holds because the constructor puts a NameList into ListBox.
  NameList& Names() { return static_cast<NameList&>(*ListBox); }
  void HandleEvent(Event& event) override {
    // Noted before the base class gets the event, so it is recorded even if the base class clears
    // it. The name is copied because info only points to the record.
    if (event.what == evBroadcast && event.command == cmRecordFocused)
      focusedNames.push_back(NameOf(static_cast<const std::uint8_t*>(event.info)));
    TRecordListDialog::HandleEvent(event);
  }
  std::vector<std::string> focusedNames;  // every cmRecordFocused heard, its record's name part
};

class RecordListTest : public TuiTest {
 protected:
  // Reads each line through GetText, so it checks the order of the list and the text of RecordText
  // together.
  std::vector<std::string> Lines(NameDialog& dialog) {
    std::vector<std::string> lines;
    for (int i = 0; i < dialog.Names().Range(); ++i) lines.push_back(dialog.Names().GetText(i, 40));
    return lines;
  }
  // Collects messages in a list, so a warning from LoadList can be checked without a box to
  // answer.
  kovran::test::ScriptedUI ui;
};

TEST_F(RecordListTest, LoadsCopiesInKeyOrderDroppingRepeatedKeysAndTellsTheOwner) {
  std::vector<std::uint8_t> source = Records({{"RUN", 1}, {"ACH", 2}, {"RUN", 3}, {"BAN", 4}});
  const std::vector<std::uint8_t> before = source;
  // The braces matter: with parentheses, C++ would read this line as the declaration of a function
  // with a parameter named source. The span refers to the vector itself, so StoreList writes into
  // it.
  NameDialog dialog{std::span<std::uint8_t>(source)};
  dialog.LoadList();
  // Of the two "RUN" records the first one, with value 1, is kept.
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"ACH = 2", "BAN = 4", "RUN = 1"}));
  ASSERT_FALSE(dialog.focusedNames.empty());
  EXPECT_EQ(dialog.focusedNames.back(), "ACH");
  EXPECT_TRUE(ui.Messages.empty());

  // Edits change the copies only, until StoreList writes them back in key order.
  dialog.SetData(Record("ACH", 9));
  EXPECT_EQ(dialog.GetData(), Record("ACH", 9));
  EXPECT_EQ(source, before);
  dialog.StoreList();
  // Three records shown go over the first three; the fourth stays as it was.
  EXPECT_EQ(source, Records({{"ACH", 9}, {"BAN", 4}, {"RUN", 1}, {"BAN", 4}}));
}

TEST_F(RecordListTest, StoresNoMoreThanTheArrayHolds) {
  std::vector<std::uint8_t> source = Records({{"C", 3}, {"B", 2}, {"A", 1}});
  NameDialog dialog{std::span<std::uint8_t>(source)};
  dialog.LoadList();
  std::vector<std::uint8_t> shorter = Records({{"X", 0}, {"Y", 0}});
  // Writes in key order until the array is full: A and B fit into the two places, C is left out.
  dialog.Names().StoreToArray(shorter);
  EXPECT_EQ(shorter, Records({{"A", 1}, {"B", 2}}));
}

TEST_F(RecordListTest, ACollectionSourceIsStoredRecordByRecord) {
  TRecordCollection collection(kSize, kkString);
  for (auto [name, value] : {std::pair{"D10", 1}, {"D11", 2}})
    collection.Insert(Record(name, static_cast<std::uint8_t>(value)));
  NameDialog dialog(&collection);
  dialog.LoadList();
  dialog.Names().FocusItem(1);
  dialog.SetData(Record("D11", 7));
  // The collection still holds the old value, so the list works on its own copies here too.
  EXPECT_EQ(collection.At(1)[4], 2);
  dialog.StoreList();
  EXPECT_EQ(collection.At(1)[4], 7);
  EXPECT_EQ(collection.At(0)[4], 1);
}

TEST_F(RecordListTest, OutOfMemoryShowsTheRecordsCopiedSoFarWithAWarning) {
  std::vector<std::uint8_t> source = Records({{"A", 1}, {"B", 2}, {"C", 3}});
  NameDialog dialog{std::span<std::uint8_t>(source)};
  // Has to be set before LoadList, which makes the copies. The third copy then fails, and the two
  // made so far stay in the list.
  dialog.Names().AllocationLimit = 2;
  dialog.LoadList();
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"A = 1", "B = 2"}));
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Zu viele Einträge, es werden nicht alle angezeigt"});
  EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
}

TEST_F(RecordListTest, ADoubleClickEditsAndASingleClickOnlyFocuses) {
  std::vector<std::uint8_t> source = Records({{"A", 1}, {"B", 2}, {"C", 3}});
  NameDialog dialog{std::span<std::uint8_t>(source)};
  dialog.LoadList();
  dialog.Names().Focus();
  // Drops the broadcasts caused by loading and focusing, so that the check below sees only what
  // the click caused.
  dialog.focusedNames.clear();
  term.Click(3, 4);  // the third line: single click
  term.Then([&] {
    EXPECT_EQ(dialog.Names().FocusedItem(), 2);
    ASSERT_FALSE(dialog.focusedNames.empty());
    EXPECT_EQ(dialog.focusedNames.back(), "C");
  });
  term.Click(3, 3);  // the second line: double click
  // The list starts at row 2, so row 3 is item 1. The double click has also moved the focus from
  // "C" to "B", and GetData returns that record after the dialog has ended.
  term.Click(3, 3, true);
  EXPECT_EQ(app.ExecView(dialog), cmEditRecord);
  EXPECT_EQ(dialog.GetData(), Record("B", 2));
}

TEST_F(RecordListTest, EveryCommandFrom1100To1102EndsTheDialog) {
  for (std::uint16_t command : {std::uint16_t{1100}, std::uint16_t{1101}, std::uint16_t{1102}}) {
    // An empty span is a valid source: the dialog loads and runs without records.
    NameDialog dialog(std::span<std::uint8_t>{});
    dialog.LoadList();
    term.Push(Event::Command(command));
    EXPECT_EQ(app.ExecView(dialog), command);
  }
  NameDialog dialog(std::span<std::uint8_t>{});
  // One past the last end command. The dialog must stay open until the Esc; had it ended here,
  // ExecView would return 1103 and not cmCancel.
  term.Push(Event::Command(1103));
  term.Key(kbEsc);
  EXPECT_EQ(app.ExecView(dialog), cmCancel);
}

TEST_F(RecordListTest, TypingSearchesTheNames) {
  std::vector<std::uint8_t> source = Records({{"ACH", 1}, {"BAN", 2}, {"RUN", 3}, {"RUT", 4}});
  NameDialog dialog{std::span<std::uint8_t>(source)};
  dialog.LoadList();
  dialog.Names().Focus();
  // "r" and "ru" match "RUN" first; only the "t" moves the focus on to "RUT", item 3. Lower case
  // finds the upper-case names.
  term.Type("rut");
  term.Key(kbEnter);
  app.ExecView(dialog);
  EXPECT_EQ(dialog.Names().FocusedItem(), 3);
}

}  // namespace
}  // namespace kovran::tui::test

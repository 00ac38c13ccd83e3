// Lists: the list viewer (rows in one or more columns, a focused item, scroll bars),
// the list box of texts and the sorted list box with incremental search.
#pragma once

#include <string>
#include <vector>

#include "platform/tui/scroll_bar.h"
#include "platform/tui/view.h"

namespace kovran::tui {

class ListViewer : public View {
 public:
  /// With one column the horizontal bar scrolls the texts sideways; with several, both
  /// bars follow the focused item. Either bar may be nullptr; they must outlive the list.
  ListViewer(const Rect& bounds, int columns, ScrollBar* hScrollBar, ScrollBar* vScrollBar);

  /// The text of an item, at most `maxWidth` characters are shown.
  virtual std::string GetText(int item, int maxWidth) const = 0;

  int Range() const { return range_; }
  /// The number of items; the focus stays within them.
  void SetRange(int range);
  int FocusedItem() const { return focused_; }
  int TopItem() const { return topItem_; }
  /// Focuses an item (within the range) and scrolls it into view.
  virtual void FocusItem(int item);
  /// Chooses an item (double click, Space): broadcasts cmListItemSelected to the owner.
  virtual void SelectItem(int item);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  void ChangeBounds(const Rect& bounds) override;

 private:
  int ItemAt(Point global) const;
  int Rows() const { return Size().y > 0 ? Size().y : 1; }
  void UpdateBars();

  int columns_;
  ScrollBar* hBar_;
  ScrollBar* vBar_;
  int range_ = 0;
  int focused_ = 0;
  int topItem_ = 0;
  int indent_ = 0;  // sideways scroll of a one-column list
};

class ListBox : public ListViewer {
 public:
  ListBox(const Rect& bounds, int columns, ScrollBar* vScrollBar);

  /// Replaces the items and focuses the first.
  void NewList(std::vector<std::string> items);
  const std::vector<std::string>& List() const { return items_; }
  std::string GetText(int item, int maxWidth) const override;

 private:
  std::vector<std::string> items_;
};

/// A list box whose items are in order of their search keys: typed characters focus
/// the first item whose key begins with them (letters compared without case); a
/// character that matches nothing is refused, Backspace takes the last one back.
class SortedListBox : public ListBox {
 public:
  SortedListBox(const Rect& bounds, int columns, ScrollBar* vScrollBar);

  /// The key an item is sorted and searched by; its text unless a descendant knows better.
  virtual std::string SearchKey(int item) const;
  const std::u32string& SearchText() const { return search_; }

  void FocusItem(int item) override;
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

 private:
  int FindPrefix(const std::u32string& prefix) const;

  std::u32string search_;
  bool searching_ = false;  // FocusItem keeps the search while it moves the focus
};

}  // namespace kovran::tui

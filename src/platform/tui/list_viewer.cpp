/*
 * Shows numbered items in one or more columns, filled from top to bottom, and tracks the focused
 * item and the first one shown. Keys, mouse and scroll bars all move the focus through FocusItem,
 * which limits the number, scrolls the view and updates the bars. Choosing an item is separate:
 * SelectItem only tells the owner. ListBox supplies the texts from a vector, and SortedListBox
 * adds a search by typed prefix on top.
 */
#include "platform/tui/list_viewer.h"

#include <algorithm>

#include "platform/tui/commands.h"
#include "platform/tui/group.h"
#include "platform/tui/text.h"

namespace kovran::tui {

ListViewer::ListViewer(const Rect& bounds, int columns, ScrollBar* hScrollBar, ScrollBar* vScrollBar)
    : View(bounds), columns_(columns > 0 ? columns : 1), hBar_(hScrollBar), vBar_(vScrollBar) {
  AddOptions(ofSelectable | ofFirstClick);
  SetEventMask(static_cast<std::uint16_t>(EventMask() | evBroadcast));
  UpdateBars();
}

void ListViewer::UpdateBars() {
  const int page = Rows() * columns_;
  // The bar's value is the focused item, not the first one shown, so moving the bar moves the
  // focus.
  if (vBar_ != nullptr) vBar_->SetParams(focused_, 0, std::max(0, range_ - 1), std::max(1, page - 1), 1);
  if (hBar_ != nullptr) {
    if (columns_ > 1)
      hBar_->SetParams(focused_, 0, std::max(0, range_ - 1), Rows(), 1);
    else
      hBar_->SetParams(indent_, 0, 255, std::max(1, Size().x - 1), 1);
  }
}

void ListViewer::SetRange(int range) {
  range_ = std::max(0, range);
  // When the list shrinks, the focus and the first shown item are pulled back: going from 10 items
  // to 4 moves focus 7 to 3.
  if (focused_ >= range_) focused_ = std::max(0, range_ - 1);
  if (topItem_ > focused_) topItem_ = focused_;
  UpdateBars();
  Invalidate();
}

void ListViewer::FocusItem(int item) {
  focused_ = range_ > 0 ? std::clamp(item, 0, range_ - 1) : 0;
  const int page = Rows() * columns_;
  if (focused_ < topItem_) {
    topItem_ = columns_ == 1 ? focused_ : focused_ - focused_ % Rows();
  } else if (focused_ >= topItem_ + page) {
    // With several columns the view moves by whole columns, so items keep their rows. For 2
    // columns of 5 rows starting at 0, item 12 gives 12 - 2 - 5 = 5, which puts 10 to 14 in the
    // right column. A single column scrolls just far enough to show the item last.
    topItem_ = columns_ == 1 ? focused_ - page + 1 : focused_ - focused_ % Rows() - (columns_ - 1) * Rows();
  }
  topItem_ = std::max(0, topItem_);
  UpdateBars();
  Invalidate();
}

// The message carries the list but no item number; a receiver asks for the focused item, so the
// focus must be set before this call.
void ListViewer::SelectItem(int) { Message(Owner(), evBroadcast, cmListItemSelected, this); }

void ListViewer::ChangeBounds(const Rect& bounds) {
  View::ChangeBounds(bounds);
  // The number of rows may have changed, so the view is fitted around the focused item again.
  FocusItem(focused_);
}

int ListViewer::ItemAt(Point global) const {
  const Point p = MakeLocal(global);
  const int colWidth = std::max(1, Size().x / columns_);
  // Cells left over by the division belong to the last column: at width 20 with 3 columns of 6, x
  // = 19 gives 3, cut to 2. The result may lie beyond the last item, which FocusItem corrects.
  const int column = std::min(p.x / colWidth, columns_ - 1);
  return topItem_ + column * Rows() + std::clamp(p.y, 0, Rows() - 1);
}

void ListViewer::Draw(Canvas& canvas) {
  const Attr normal = Color(Role::ListNormal);
  const Attr focusedAttr = Color(Role::ListFocused);
  const Attr selected = Color(Role::ListSelected);
  const Attr divider = Color(Role::ListDivider);
  canvas.Fill(Extent(), U' ', normal);
  const int colWidth = std::max(1, Size().x / columns_);
  for (int column = 0; column < columns_; ++column) {
    const int x = column * colWidth;
    for (int row = 0; row < Rows(); ++row) {
      const int item = topItem_ + column * Rows() + row;
      if (item >= range_) continue;
      Attr attr = normal;
      if (item == focused_) attr = Focused() ? focusedAttr : selected;
      // Each column but the last gives up one cell for the divider; the last takes the remaining
      // width.
      const int width = column + 1 < columns_ ? colWidth - 1 : Size().x - x;
      canvas.Fill(Rect(x, row, x + width, row + 1), U' ', attr);
      const std::u32string text = Decode(GetText(item, 255));
      if (indent_ < static_cast<int>(text.size()))
        canvas.Text(x + 1, row, std::u32string_view(text).substr(static_cast<std::size_t>(indent_)), attr,
                    width - 1);
      // SortedListBox::Draw starts from this cursor position and adds the length of the search
      // text.
      if (item == focused_ && Focused()) SetCursor(x + 1, row);
    }
    if (column + 1 < columns_)
      for (int row = 0; row < Rows(); ++row) canvas.Put(x + colWidth - 1, row, U'│', divider);
  }
}

void ListViewer::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.what == evMouseDown) {
    if (range_ == 0) {
      ClearEvent(event);
      return;
    }
    if (event.doubleClick) {
      FocusItem(ItemAt(event.where));
      ClearEvent(event);
      SelectItem(focused_);
      return;
    }
    FocusItem(ItemAt(event.where));
    Event drag = event;
    while (NextMouseEvent(drag)) {
      const Point p = MakeLocal(drag.where);
      // Above or below the list, each mouse event moves the focus by one item, which scrolls the
      // view once the edge is passed.
      if (p.y < 0)
        FocusItem(focused_ - 1);
      else if (p.y >= Rows())
        FocusItem(focused_ + 1);
      else
        FocusItem(ItemAt(drag.where));
    }
    ClearEvent(event);
    return;
  }
  if (event.what == evBroadcast && event.command == cmScrollBarChanged) {
    // FocusItem sets the bar itself, so a change that merely reports the current focus is ignored.
    if (event.info == vBar_ && vBar_ != nullptr && vBar_->Value() != focused_) {
      FocusItem(vBar_->Value());
    } else if (event.info == hBar_ && hBar_ != nullptr) {
      if (columns_ > 1 && hBar_->Value() != focused_) {
        FocusItem(hBar_->Value());
      } else if (columns_ == 1) {
        indent_ = hBar_->Value();
        Invalidate();
      }
    }
    return;
  }
  if (event.what != evKeyDown || !Focused()) return;
  const int rows = Rows();
  int next = focused_;
  // The whole key code is compared, modifiers included, so Shift+Up matches no case and stays
  // uncleared.
  switch (event.key) {
    case kbUp:
      next = focused_ - 1;
      break;
    case kbDown:
      next = focused_ + 1;
      break;
    case kbLeft:
      if (columns_ == 1) return;
      next = focused_ - rows;
      break;
    case kbRight:
      if (columns_ == 1) return;
      next = focused_ + rows;
      break;
    case kbPgUp:
      next = focused_ - rows * columns_;
      break;
    case kbPgDn:
      next = focused_ + rows * columns_;
      break;
    case kbHome:
      // Home and End stay within the visible page; Ctrl+PgUp and Ctrl+PgDn go to the ends of the
      // list.
      next = topItem_;
      break;
    case kbEnd:
      next = topItem_ + rows * columns_ - 1;
      break;
    case CtrlKey(kbPgUp):
      next = 0;
      break;
    case CtrlKey(kbPgDn):
      next = range_ - 1;
      break;
    case U' ':
      if (range_ > 0) SelectItem(focused_);
      ClearEvent(event);
      return;
    default:
      return;
  }
  // The number may be out of range here, as after Up on item 0; FocusItem limits it.
  FocusItem(next);
  ClearEvent(event);
}

ListBox::ListBox(const Rect& bounds, int columns, ScrollBar* vScrollBar)
    : ListViewer(bounds, columns, nullptr, vScrollBar) {}

void ListBox::NewList(std::vector<std::string> items) {
  items_ = std::move(items);
  // The range must be set before FocusItem, which limits its argument by it.
  SetRange(static_cast<int>(items_.size()));
  FocusItem(0);
}

std::string ListBox::GetText(int item, int maxWidth) const {
  // A number outside the list gives an empty text, as for the focused item 0 of an empty list.
  if (item < 0 || item >= static_cast<int>(items_.size())) return {};
  return Encode(std::u32string_view(Decode(items_[static_cast<std::size_t>(item)]))
                    .substr(0, static_cast<std::size_t>(std::max(0, maxWidth))));
}

SortedListBox::SortedListBox(const Rect& bounds, int columns, ScrollBar* vScrollBar)
    : ListBox(bounds, columns, vScrollBar) {
  ShowCursor(true);
}

std::string SortedListBox::SearchKey(int item) const { return GetText(item, 255); }

void SortedListBox::FocusItem(int item) {
  // A focus move from anywhere but the search itself starts the next search afresh.
  if (!searching_) search_.clear();
  ListBox::FocusItem(item);
}

// Scans from the first item and ignores case, so the first match wins and the scan itself does not
// rely on sorted items.
int SortedListBox::FindPrefix(const std::u32string& prefix) const {
  const std::u32string folded = FoldCase(prefix);
  for (int i = 0; i < Range(); ++i) {
    const std::u32string key = FoldCase(Decode(SearchKey(i)));
    if (key.compare(0, folded.size(), folded) == 0) return i;
  }
  return -1;
}

void SortedListBox::Draw(Canvas& canvas) {
  ListBox::Draw(canvas);
  SetCursor(Cursor().x + static_cast<int>(search_.size()), Cursor().y);
}

void SortedListBox::HandleEvent(Event& event) {
  if (event.what == evKeyDown && Focused() && Range() > 0) {
    // Space is left out because the base class uses it to select the focused item.
    const bool typed = event.ch != 0 && IsPrintable(event.ch) && event.ch != U' ';
    if (typed || (event.key == kbBack && !search_.empty())) {
      std::u32string attempt = search_;
      if (typed)
        attempt += event.ch;
      else
        attempt.pop_back();
      // When Backspace removes the last search character, the focus stays where it is; an empty
      // prefix would match item 0.
      const int found = attempt.empty() ? FocusedItem() : FindPrefix(attempt);
      // A character without a match is dropped but its key is still used up. With Beta and Bravo,
      // "b" finds Beta, "br" finds Bravo, and a following "x" leaves the search at "br".
      if (found >= 0) {
        // Keeps FocusItem from clearing the search text just stored.
        searching_ = true;
        search_ = attempt;
        FocusItem(found);
        searching_ = false;
      }
      ClearEvent(event);
      Invalidate();
      return;
    }
  }
  ListBox::HandleEvent(event);
}

}  // namespace kovran::tui

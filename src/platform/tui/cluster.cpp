/*
 * Lays out, draws and operates a group of marked items, while subclasses decide through Marked(),
 * Press() and MovedTo() what the value means. Column() fixes the horizontal layout for drawing,
 * cursor and mouse hits alike, so they agree. Clicks and hot letters run MoveSel() and then
 * Press(); cursor keys run MoveSel() and then MovedTo().
 */
#include "platform/tui/cluster.h"

#include <algorithm>

#include "platform/tui/static_text.h"
#include "platform/tui/text.h"

namespace kovran::tui {

Cluster::Cluster(const Rect& bounds, std::vector<std::string> items)
    : View(bounds), items_(std::move(items)) {
  AddOptions(ofSelectable | ofFirstClick | ofPostProcess);
  for (const std::string& item : items_) hot_.push_back(HotKeyOf(item));
  ShowCursor(true);
  SetCursor(2, 0);
}

void Cluster::SetValue(std::uint32_t value) {
  value_ = value;
  Invalidate();
}

// Goes through the virtual SetValue(), so pressing a radio button also runs its override, which
// moves the cursor.
void Cluster::Set(std::uint32_t value) { SetValue(value); }

// Items fill the rows top-down, then the next column; a column is as wide as its
// widest item plus its box and a gap.
int Cluster::Column(int item) const {
  const int rows = std::max(1, Size().y);
  int x = 0;
  const int column = item / rows;
  for (int c = 0; c < column; ++c) {
    int widest = 0;
    for (int i = c * rows; i < (c + 1) * rows && i < static_cast<int>(items_.size()); ++i)
      widest = std::max(widest, HotTextWidth(items_[static_cast<std::size_t>(i)]));
    // Five columns of box and one of gap: with 2 rows and first-column widths 4 and 7, item 2
    // starts at 7 + 6 = 13.
    x += widest + 6;
  }
  return x;
}

int Cluster::ItemAt(Point local) const {
  const int rows = std::max(1, Size().y);
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const int x = Column(i);
    const int next = Column(i + rows);
    // An item with no neighbour to its right owns the rest of its row: with 3 items in 2 rows,
    // that is item 1 as well as item 2.
    if (local.y == i % rows && local.x >= x &&
        (local.x < next || i + rows >= static_cast<int>(items_.size())))
      return i;
  }
  return -1;
}

void Cluster::Draw(Canvas& canvas) {
  const Attr normal = Color(Disabled() ? Role::ClusterDisabled : Role::ClusterNormal);
  const Attr selected = Color(Role::ClusterSelected);
  const Attr hot = Disabled() ? normal : Color(Role::ClusterShortcut);
  canvas.Fill(Extent(), U' ', normal);
  const int rows = std::max(1, Size().y);
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const int x = Column(i);
    const int y = i % rows;
    const Attr attr = (Focused() && i == sel_) ? selected : normal;
    canvas.Text(x, y, std::u32string_view(Icon()), attr);
    if (Marked(i)) canvas.Put(x + 2, y, MarkChar(), attr);
    canvas.HotText(x + 5, y, items_[static_cast<std::size_t>(i)], attr, hot);
  }
  SetCursor(Column(sel_) + 2, sel_ % rows);
}

void Cluster::MoveSel(int item) {
  // Without items the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (items_.empty()) return;
  sel_ = std::clamp(item, 0, static_cast<int>(items_.size()) - 1);
  SetCursor(Column(sel_) + 2, sel_ % std::max(1, Size().y));
  Invalidate();
}

void Cluster::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.what == evMouseDown) {
    const int item = ItemAt(MakeLocal(event.where));
    ClearEvent(event);
    if (item < 0) return;
    MoveSel(item);
    Press(item);
    return;
  }
  if (event.what != evKeyDown || items_.empty()) return;
  // Tried before the focus test, so a hot letter that reaches an unfocused cluster still presses
  // its item.
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    if (IsHotKey(event, hot_[static_cast<std::size_t>(i)], *this)) {
      Focus();
      MoveSel(i);
      Press(i);
      ClearEvent(event);
      return;
    }
  }
  if (!Focused()) return;
  const int n = static_cast<int>(items_.size());
  const int rows = std::max(1, Size().y);
  int next = -1;
  switch (event.key) {
    case kbUp:
      // Adding n keeps the remainder from going negative: from item 0 of 5, (0 + 5 - 1) % 5 = 4.
      next = (sel_ + n - 1) % n;
      break;
    case kbDown:
      next = (sel_ + 1) % n;
      break;
    case kbLeft:
      next = sel_ - rows >= 0 ? sel_ - rows : sel_;
      break;
    case kbRight:
      next = sel_ + rows < n ? sel_ + rows : sel_;
      break;
    case U' ':
      Press(sel_);
      ClearEvent(event);
      return;
    default:
      return;
  }
  MoveSel(next);
  // Radio buttons choose the item here; check boxes keep the empty default, so only their cursor
  // moves.
  MovedTo(sel_);
  ClearEvent(event);
}

}  // namespace kovran::tui

/*
 * Keeps a value within a range, shows it as a thumb between two arrows and changes it by mouse or
 * keyboard. Every change goes through SetParams, which clamps the value and tells the owner, so
 * the handlers may pass values beyond the range.
 */
#include "platform/tui/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "platform/tui/commands.h"
#include "platform/tui/group.h"

namespace kovran::tui {

ScrollBar::ScrollBar(const Rect& bounds, bool keyboard) : View(bounds) {
  SetGrow(Vertical() ? (gfGrowLoX | gfGrowHiX | gfGrowHiY) : (gfGrowLoY | gfGrowHiY | gfGrowHiX));
  SetEventMask(evMouseDown | evKeyDown);
  if (keyboard) AddOptions(ofPostProcess);
}

void ScrollBar::SetParams(int value, int min, int max, int pageStep, int arrowStep) {
  // std::clamp needs min <= max, so the range is put right first.
  if (max < min) max = min;
  value = std::clamp(value, min, max);
  const bool changed = value != value_;
  value_ = value;
  min_ = min;
  max_ = max;
  pageStep_ = pageStep;
  arrowStep_ = arrowStep;
  Invalidate();
  // Sent last, so that a receiver reading the bar sees the new value and range. A change of range
  // or steps alone sends nothing.
  if (changed) Message(Owner(), evBroadcast, cmScrollBarChanged, this);
}

// The thumb moves over the cells between the two arrows.
int ScrollBar::ThumbPos() const {
  // The thumb has Length() - 2 cells and so one step fewer: with length 12, range 0 to 100 and
  // value 50, it stands at 1 + 50 * 9 / 100 = 5. The product is formed in 64 bits because a large
  // range would overflow an int.
  const int room = Length() - 3;
  if (room <= 0 || max_ == min_) return 1;
  return 1 + static_cast<int>(static_cast<std::int64_t>(value_ - min_) * room / (max_ - min_));
}

void ScrollBar::Draw(Canvas& canvas) {
  const Attr page = Color(Role::ScrollBarPage);
  const Attr controls = Color(Role::ScrollBarControls);
  const int n = Length();
  auto put = [&](int i, char32_t ch, Attr attr) {
    if (Vertical())
      canvas.Put(0, i, ch, attr);
    else
      canvas.Put(i, 0, ch, attr);
  };
  for (int i = 0; i < n; ++i) put(i, U'▒', page);
  if (n < 2) return;
  put(0, Vertical() ? U'▲' : U'◄', controls);
  put(n - 1, Vertical() ? U'▼' : U'►', controls);
  if (n > 2) put(ThumbPos(), U'■', controls);
}

void ScrollBar::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.what == evMouseDown) {
    const Point p = MakeLocal(event.where);
    const int at = Vertical() ? p.y : p.x;
    const int n = Length();
    const int thumb = ThumbPos();
    // Up to length 3 the thumb has a single cell and cannot be dragged.
    if (at == thumb && n > 3) {
      Event drag = event;
      while (NextMouseEvent(drag)) {
        const Point q = MakeLocal(drag.where);
        const int pos = std::clamp(Vertical() ? q.y : q.x, 1, n - 2);
        const int room = n - 3;
        // The reverse of ThumbPos: at length 12 and range 0 to 100, cell 1 gives 0, cell 5 gives
        // 44 and cell 10 gives 100.
        SetValue(min_ +
                 static_cast<int>(static_cast<std::int64_t>(pos - 1) * (max_ - min_) / std::max(1, room)));
      }
    } else if (at <= 0) {
      SetValue(value_ - arrowStep_);
    } else if (at >= n - 1) {
      SetValue(value_ + arrowStep_);
    } else {
      SetValue(at < thumb ? value_ - pageStep_ : value_ + pageStep_);
    }
    ClearEvent(event);
    return;
  }
  // Only a visible bar built with `keyboard` answers keys; others leave the event untouched.
  if (event.what != evKeyDown || !(Options() & ofPostProcess) || !Visible()) return;
  const KeyCode key = event.key;
  int next;
  if (Vertical()) {
    if (key == kbUp)
      next = value_ - arrowStep_;
    else if (key == kbDown)
      next = value_ + arrowStep_;
    else if (key == kbPgUp)
      next = value_ - pageStep_;
    else if (key == kbPgDn)
      next = value_ + pageStep_;
    else if (key == CtrlKey(kbPgUp))
      next = min_;
    else if (key == CtrlKey(kbPgDn))
      next = max_;
    else
      return;
  } else {
    if (key == kbLeft)
      next = value_ - arrowStep_;
    else if (key == kbRight)
      next = value_ + arrowStep_;
    else if (key == CtrlKey(kbLeft))
      next = value_ - pageStep_;
    else if (key == CtrlKey(kbRight))
      next = value_ + pageStep_;
    else if (key == kbHome)
      next = min_;
    else if (key == kbEnd)
      next = max_;
    else
      return;
  }
  SetValue(next);
  ClearEvent(event);
}

}  // namespace kovran::tui

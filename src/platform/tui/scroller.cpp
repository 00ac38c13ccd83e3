/*
 * Keeps a view onto a larger area, with delta_ as the top-left cell shown and limit_ as the area's
 * size. SetLimit and ScrollTo change these and push them to the bars through UpdateBars. In the
 * other direction, a bar's broadcast makes HandleEvent read the bars' values back into delta_.
 */
#include "platform/tui/scroller.h"

#include <algorithm>

#include "platform/tui/commands.h"

namespace kovran::tui {

namespace {

constexpr int kWheelRows = 3;  // rows per notch of the wheel

}  // namespace

Scroller::Scroller(const Rect& bounds, ScrollBar* hScrollBar, ScrollBar* vScrollBar)
    : View(bounds), hBar_(hScrollBar), vBar_(vScrollBar) {
  AddOptions(ofSelectable);
  // The default mask of View has neither broadcasts nor wheel events, and HandleEvent needs both.
  SetEventMask(static_cast<std::uint16_t>(EventMask() | evBroadcast | evMouseWheel));
}

void Scroller::UpdateBars() {
  const Point size = Size();
  if (hBar_ != nullptr)
    hBar_->SetParams(delta_.x, 0, std::max(0, limit_.x - size.x), std::max(1, size.x - 1), 1);
  if (vBar_ != nullptr)
    vBar_->SetParams(delta_.y, 0, std::max(0, limit_.y - size.y), std::max(1, size.y - 1), 1);
}

void Scroller::SetLimit(int x, int y) {
  limit_ = {std::max(0, x), std::max(0, y)};
  UpdateBars();
  Invalidate();
}

void Scroller::ScrollTo(int x, int y) {
  const Point size = Size();
  // The top position is the area less the view: 100 rows in a view of 20 allow 0 to 80, and a
  // smaller area allows just 0.
  delta_ = {std::clamp(x, 0, std::max(0, limit_.x - size.x)),
            std::clamp(y, 0, std::max(0, limit_.y - size.y))};
  UpdateBars();
  Invalidate();
}

void Scroller::ChangeBounds(const Rect& bounds) {
  View::ChangeBounds(bounds);
  // Clamps the old position again, since a larger view lowers the highest allowed delta_.
  ScrollTo(delta_.x, delta_.y);
}

void Scroller::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.what == evMouseWheel) {
    ScrollTo(delta_.x, delta_.y + kWheelRows * event.wheel);
    ClearEvent(event);
    return;
  }
  if (event.what == evBroadcast && event.command == cmScrollBarChanged &&
      (event.info == hBar_ || event.info == vBar_)) {
    delta_ = {hBar_ != nullptr ? hBar_->Value() : 0, vBar_ != nullptr ? vBar_->Value() : 0};
    Invalidate();
  }
}

}  // namespace kovran::tui

// A scroller: a view onto a larger area, moved by its scroll bars.
#pragma once

#include "platform/tui/scroll_bar.h"
#include "platform/tui/view.h"

namespace kovran::tui {

class Scroller : public View {
 public:
  /// Either scroll bar may be nullptr. The bars must outlive the scroller.
  Scroller(const Rect& bounds, ScrollBar* hScrollBar, ScrollBar* vScrollBar);

  /// The area's column and row shown at the scroller's top-left corner.
  Point Delta() const { return delta_; }
  Point Limit() const { return limit_; }
  /// The area is `x` columns by `y` rows.
  void SetLimit(int x, int y);
  void ScrollTo(int x, int y);

  void ChangeBounds(const Rect& bounds) override;
  /// The scroll bars' changes move the view, and so does the mouse wheel (three rows a
  /// notch).
  void HandleEvent(Event& event) override;

 private:
  void UpdateBars();

  ScrollBar* hBar_;
  ScrollBar* vBar_;
  Point delta_;
  Point limit_;
};

}  // namespace kovran::tui

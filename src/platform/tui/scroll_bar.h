// Scroll bars: arrows, page area and thumb; clicks and drags change the value, which
// the owner learns by the broadcast cmScrollBarChanged.
#pragma once

#include "platform/tui/view.h"

namespace kovran::tui {

class ScrollBar : public View {
 public:
  /// Vertical when one column wide, else horizontal. With `keyboard` the bar also
  /// answers the cursor keys that its owner's focused view leaves alone.
  explicit ScrollBar(const Rect& bounds, bool keyboard = false);

  bool Vertical() const { return Size().x == 1; }
  int Value() const { return value_; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  int PageStep() const { return pageStep_; }
  /// Value within min..max (max below min counts as min); tells the owner on change.
  void SetParams(int value, int min, int max, int pageStep, int arrowStep);
  void SetValue(int value) { SetParams(value, min_, max_, pageStep_, arrowStep_); }
  void SetRange(int min, int max) { SetParams(value_, min, max, pageStep_, arrowStep_); }
  void SetStep(int pageStep, int arrowStep) { SetParams(value_, min_, max_, pageStep, arrowStep); }

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

 private:
  int Length() const { return Vertical() ? Size().y : Size().x; }
  int ThumbPos() const;

  int value_ = 0;
  int min_ = 0;
  int max_ = 0;
  int pageStep_ = 1;
  int arrowStep_ = 1;
};

}  // namespace kovran::tui

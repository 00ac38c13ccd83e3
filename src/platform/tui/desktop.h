// The desktop: the area between menu bar and status line that holds the windows.
#pragma once

#include "platform/tui/group.h"

namespace kovran::tui {

class Desktop : public Group {
 public:
  explicit Desktop(const Rect& bounds);

  void Draw(Canvas& canvas) override;
  /// cmNext brings the window at the back to the front; cmPrev sends the front one back.
  void HandleEvent(Event& event) override;
  /// The window at the front, or nullptr.
  View* FrontWindow() const;
};

}  // namespace kovran::tui

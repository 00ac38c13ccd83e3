// The status line: key texts with "~" highlights on the bottom row; a key or a click
// gives the item's command when it is enabled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tui/keys.h"
#include "platform/tui/view.h"

namespace kovran::tui {

/// An item without a text is not shown: it only binds its key to its command.
struct StatusItem {
  std::string text;  // "~F2~ Konvertieren"
  KeyCode key = kbNoKey;
  std::uint16_t command = 0;
};

/// The items shown while the focused view's help context lies in min..max.
struct StatusDef {
  std::uint16_t minHelpCtx = 0;
  std::uint16_t maxHelpCtx = 0xFFFF;
  std::vector<StatusItem> items;
};

class StatusLine : public View {
 public:
  StatusLine(const Rect& bounds, std::vector<StatusDef> defs);

  /// The items of the focused view's help context.
  const std::vector<StatusItem>& Items() const;
  /// The column where item `index` begins.
  int ItemX(std::size_t index) const;

  void Draw(Canvas& canvas) override;
  /// A key of an enabled item, or a click on one, becomes its command event.
  void HandleEvent(Event& event) override;

 private:
  int ItemAt(Point global) const;
  std::uint16_t FocusedHelpCtx() const;

  std::vector<StatusDef> defs_;
  int pressed_ = -1;
};

}  // namespace kovran::tui

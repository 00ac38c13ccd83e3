/*
 * Shows the items that fit the current help context and turns keys and clicks into command events.
 * Items() picks the item list afresh from the focus chain on each call, and drawing, hit testing
 * and event handling all go through it. ItemX and ItemAt share one width rule, so a click lands on
 * the item drawn there. pressed_ holds the index of the item under the mouse during a drag and is
 * -1 otherwise.
 */
#include "platform/tui/status_line.h"

#include "platform/tui/application.h"
#include "platform/tui/text.h"

namespace kovran::tui {

namespace {

// Lives at file scope because Items() returns a reference to it.
const std::vector<StatusItem> kNoItems;

}  // namespace

StatusLine::StatusLine(const Rect& bounds, std::vector<StatusDef> defs)
    : View(bounds), defs_(std::move(defs)) {
  // Both vertical edges follow the owner's bottom, so the height stays: row 24 of an 80 by 25
  // owner becomes row 29, 100 columns wide, at 100 by 30.
  SetGrow(gfGrowLoY | gfGrowHiY | gfGrowHiX);
}

std::uint16_t StatusLine::FocusedHelpCtx() const {
  const Application* app = App();
  if (app == nullptr) return 0;
  // The innermost focused view with a help context of its own decides.
  std::uint16_t help = 0;
  const View* v = app;
  while (const auto* group = dynamic_cast<const Group*>(v)) {
    if (group->Current() == nullptr) break;
    v = group->Current();
    // Deeper views overwrite the value, while one with context 0 keeps what its owners set.
    if (v->HelpCtx() != 0) help = v->HelpCtx();
  }
  return help;
}

const std::vector<StatusItem>& StatusLine::Items() const {
  const std::uint16_t help = FocusedHelpCtx();
  // The first matching range wins, so a narrow range must stand before a wide one that covers it.
  for (const StatusDef& def : defs_)
    if (help >= def.minHelpCtx && help <= def.maxHelpCtx) return def.items;
  return kNoItems;
}

namespace {

// Each item with a text stands as " text "; an item without one is a key only.
int ItemWidth(const StatusItem& item) { return item.text.empty() ? 0 : HotTextWidth(item.text) + 2; }

}  // namespace

// The items follow each other directly.
int StatusLine::ItemX(std::size_t index) const {
  const std::vector<StatusItem>& items = Items();
  int x = 0;
  for (std::size_t i = 0; i < index && i < items.size(); ++i) x += ItemWidth(items[i]);
  return x;
}

int StatusLine::ItemAt(Point global) const {
  if (!MouseInView(global)) return -1;
  const int x = MakeLocal(global).x;
  const std::vector<StatusItem>& items = Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int start = ItemX(i);
    // An item of width 0 never matches. With "~F1~ Help" (7 characters plus 2), a key-only item
    // and a third item, the starts are 0, 9 and 9, and column 9 finds the third.
    if (x >= start && x < start + ItemWidth(items[i])) return static_cast<int>(i);
  }
  return -1;
}

void StatusLine::Draw(Canvas& canvas) {
  canvas.Fill(Extent(), U' ', Color(Role::MenuNormal));
  const std::vector<StatusItem>& items = Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].text.empty()) continue;
    const bool enabled = CommandEnabled(items[i].command);
    const bool pressed = static_cast<int>(i) == pressed_;
    const Attr text = Color(pressed ? (enabled ? Role::MenuSelected : Role::MenuSelectedDisabled)
                                    : (enabled ? Role::MenuNormal : Role::MenuDisabled));
    const Attr hot = enabled ? Color(pressed ? Role::MenuSelectedShortcut : Role::MenuShortcut) : text;
    const int x = ItemX(i);
    canvas.Fill(Rect(x, 0, x + ItemWidth(items[i]), 1), U' ', text);
    canvas.HotText(x + 1, 0, items[i].text, text, hot);
  }
}

void StatusLine::HandleEvent(Event& event) {
  const std::vector<StatusItem>& items = Items();
  if (event.what == evKeyDown) {
    for (const StatusItem& item : items) {
      if (item.key != kbNoKey && item.key == event.key && CommandEnabled(item.command)) {
        // The event is replaced in place, so the caller goes on with a command instead of a key.
        event = Event::Command(item.command);
        return;
      }
    }
  } else if (event.what == evMouseDown) {
    // The item under the mouse when the button comes up is chosen.
    Event drag = event;
    pressed_ = ItemAt(drag.where);
    Invalidate();
    while (NextMouseEvent(drag)) {
      pressed_ = ItemAt(drag.where);
      Invalidate();
    }
    // The loop can also end on another button press or without an application; neither chooses an
    // item.
    const int chosen = drag.what == evMouseUp ? ItemAt(drag.where) : -1;
    pressed_ = -1;
    Invalidate();
    if (chosen >= 0 && CommandEnabled(items[static_cast<std::size_t>(chosen)].command))
      event = Event::Command(items[static_cast<std::size_t>(chosen)].command);
    else
      ClearEvent(event);
  }
}

}  // namespace kovran::tui

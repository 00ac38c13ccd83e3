/*
 * Turns a click, a hot key, Space or Enter, or a cmDefault broadcast into the button's one
 * command. All these paths end in Press, which either broadcasts the command to the owner or
 * queues it as an event. The disabled state is a copy of the command's state, refreshed on each
 * cmCommandSetChanged broadcast.
 */
#include "platform/tui/button.h"

#include "platform/tui/commands.h"
#include "platform/tui/group.h"
#include "platform/tui/static_text.h"
#include "platform/tui/text.h"

namespace kovran::tui {

Button::Button(const Rect& bounds, std::string title, std::uint16_t command, std::uint8_t flags)
    : View(bounds), title_(std::move(title)), command_(command), flags_(flags), hot_(HotKeyOf(title_)) {
  AddOptions(ofSelectable | ofFirstClick | ofPostProcess);
  SetEventMask(static_cast<std::uint16_t>(EventMask() | evBroadcast));
  SetDisabled(!CommandEnabled(command_));
}

void Button::Press() {
  if (flags_ & bfBroadcast)
    Message(Owner(), evBroadcast, command_, this);
  else
    PutEvent(Event::Command(command_, this));
}

// The default button looks like one while no other button has the focus; a focused
// button is the one Enter presses.
bool Button::ShownAsDefault() const {
  // HandleEvent uses this answer too: when another button has the focus, the default one ignores
  // cmDefault. A missing owner or an owner with no current view counts as no other button.
  if (!(flags_ & bfDefault)) return false;
  const Group* owner = Owner();
  return owner == nullptr || owner->Current() == this ||
         dynamic_cast<const Button*>(owner->Current()) == nullptr;
}

void Button::Draw(Canvas& canvas) {
  const int w = Size().x;
  const int h = Size().y;
  Role role = Role::ButtonNormal;
  if (Disabled())
    role = Role::ButtonDisabled;
  else if (Focused())
    role = Role::ButtonSelected;
  else if (ShownAsDefault())
    role = Role::ButtonDefault;
  const Attr body = Color(role);
  const Attr hot = Disabled() ? body : Color(Role::ButtonShortcut);
  const Attr shadow = Color(Role::ButtonShadow);
  canvas.Fill(Extent(), U' ', shadow);
  const int shift = down_ ? 1 : 0;
  // The last row and column are kept for the shadow when there is room. A 10 by 2 button has a 9
  // by 1 body, and a title 4 wide starts at column (9 - 4) / 2 = 2, or 3 while pressed. A title
  // wider than the body gives a negative x and starts at the body's left edge.
  const int bodyRows = h > 1 ? h - 1 : 1;
  const int bodyWidth = w > 1 ? w - 1 : w;
  canvas.Fill(Rect(shift, 0, shift + bodyWidth, bodyRows), U' ', body);
  const int titleWidth = HotTextWidth(title_);
  const int x = (flags_ & bfLeftJust) ? 1 : (bodyWidth - titleWidth) / 2;
  canvas.HotText(shift + (x < 0 ? 0 : x), (bodyRows - 1) / 2, title_, body, hot, bodyWidth);
  if (!down_ && h > 1 && w > 1) {
    canvas.Put(w - 1, 0, U'▄', shadow);
    for (int y = 1; y < bodyRows; ++y) canvas.Put(w - 1, y, U'█', shadow);
    for (int i = 1; i < w; ++i) canvas.Put(i, h - 1, U'▀', shadow);
  }
}

void Button::Track(Event& event) {
  down_ = true;
  Invalidate();
  Event drag = event;
  // Leaving the button with the mouse held releases it on screen and coming back presses it again;
  // only a crossing causes a redraw. The event that ends the loop stays in drag and decides below
  // whether this was a press.
  while (NextMouseEvent(drag)) {
    const bool inside = MouseInView(drag.where);
    if (inside != down_) {
      down_ = inside;
      Invalidate();
    }
  }
  const bool pressed = drag.what == evMouseUp && MouseInView(drag.where);
  down_ = false;
  Invalidate();
  ClearEvent(event);
  if (pressed) Press();
}

void Button::HandleEvent(Event& event) {
  View::HandleEvent(event);
  switch (event.what) {
    case evMouseDown:
      if (!Disabled()) Track(event);
      break;
    case evKeyDown:
      if (IsHotKey(event, hot_, *this) || (Focused() && (event.key == U' ' || event.key == kbEnter))) {
        ClearEvent(event);
        Press();
      }
      break;
    case evBroadcast:
      if (event.command == cmDefault && ShownAsDefault() && !Disabled()) {
        // Clearing the event marks the default request as answered, whereas cmCommandSetChanged
        // below is left uncleared for other views.
        ClearEvent(event);
        Press();
      } else if (event.command == cmCommandSetChanged) {
        SetDisabled(!CommandEnabled(command_));
      }
      break;
    default:
      break;
  }
}

}  // namespace kovran::tui

/*
 * Fills the screen area behind the windows and cycles the focus through them on cmNext and cmPrev.
 * The event goes to the child views first through Group::HandleEvent, and only a command still
 * standing afterwards switches windows.
 */
#include "platform/tui/desktop.h"

#include "platform/tui/commands.h"

namespace kovran::tui {

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
  AddOptions(ofSelectable);
  SetGrow(gfGrowHiX | gfGrowHiY);
}

void Desktop::Draw(Canvas& canvas) {
  canvas.Fill(Extent(), U'░', Color(Role::Background));
  Group::Draw(canvas);
}

View* Desktop::FrontWindow() const {
  const std::vector<View*> views = Children();
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if ((*it)->CanFocus()) return *it;
  return nullptr;
}

void Desktop::HandleEvent(Event& event) {
  Group::HandleEvent(event);
  if (event.what != evCommand || (event.command != cmNext && event.command != cmPrev)) return;
  const std::vector<View*> views = Children();
  if (event.command == cmNext) {
    for (View* view : views) {
      if (view->CanFocus() && view != Current()) {
        view->Focus();
        BringToFront(*view);
        break;
      }
    }
  } else if (View* front = FrontWindow()) {
    // The front window goes behind all others; the one that was next comes forward.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
      // Focus moves before the old front window sinks. With A, B, C from back to front, B is
      // raised to give A, C, B, and sending C back leaves C, A, B.
      if (*it != front && (*it)->CanFocus()) {
        (*it)->Focus();
        BringToFront(**it);
        break;
      }
    }
    SendToBack(*front);
  }
  ClearEvent(event);
}

}  // namespace kovran::tui

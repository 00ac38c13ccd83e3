/*
 * Draws a framed group and turns border clicks, keys and commands into moving, sizing, zooming and
 * closing. HandleEvent lets Group go first, then hands presses on the border to HandleFrameClick,
 * whose icons post a command addressed to this window that comes back through HandleEvent. Mouse
 * dragging, keyboard moving and Zoom all change the bounds through Locate, which applies the
 * limits on size and position. MoveWithKeyboard and DragWithMouse read events in loops of their
 * own until the gesture ends. Dialog adds Esc, Enter and the commands that end a modal run.
 */
#include "platform/tui/window.h"

#include <algorithm>

#include "platform/tui/application.h"
#include "platform/tui/commands.h"
#include "platform/tui/text.h"

namespace kovran::tui {

// Shared by all windows and changeable at run time; Locate reads it at each call, so a new value
// takes effect at a window's next move or sizing.
Point Window::MinimumSize{16, 6};

namespace {

constexpr int kCloseIconX = 2;  // "[■]" at columns 2..4 of the top row
constexpr int kIconWidth = 3;

}  // namespace

Window::Window(const Rect& bounds, std::string title, int number)
    : Group(bounds), title_(std::move(title)), number_(number) {
  AddOptions(ofSelectable | ofTopSelect);
  SetShadow(true);
  SetEventMask(static_cast<std::uint16_t>(EventMask() | evBroadcast));
}

void Window::SetTitle(std::string title) {
  title_ = std::move(title);
  Invalidate();
}

void Window::DrawFrame(Canvas& canvas) {
  const int w = Size().x;
  const int h = Size().y;
  const bool active = Selected();
  const Attr frame = Color(active ? Role::FrameActive : Role::FramePassive);
  const Attr icon = Color(Role::FrameIcon);
  const char32_t* parts = active ? U"╔═╗║╚╝" : U"┌─┐│└┘";
  for (int x = 1; x < w - 1; ++x) {
    canvas.Put(x, 0, parts[1], frame);
    canvas.Put(x, h - 1, parts[1], frame);
  }
  for (int y = 1; y < h - 1; ++y) {
    canvas.Put(0, y, parts[3], frame);
    canvas.Put(w - 1, y, parts[3], frame);
  }
  canvas.Put(0, 0, parts[0], frame);
  canvas.Put(w - 1, 0, parts[2], frame);
  canvas.Put(0, h - 1, parts[4], frame);
  canvas.Put(w - 1, h - 1, parts[5], frame);

  // The title is centred with a blank on each side (a title that brings its own
  // blanks keeps them); it gives way to the icons.
  std::string title = title_;
  if (!title.empty() && title.front() != ' ') title = " " + title;
  if (!title.empty() && title.back() != ' ') title += ' ';
  // Six columns at either end stay free of the title. At w = 40 the room is 28; a title "Log"
  // becomes " Log ", 5 wide, and starts at column (40 - 5) / 2 = 17.
  int room = w - 2 * (kCloseIconX + kIconWidth + 1);
  if (room < 0) room = 0;
  const int width = std::min(TextWidth(title), room);
  if (width > 0) canvas.Text((w - width) / 2, 0, title, frame, width);

  if (number_ > 0 && number_ < 10) {
    const int x = (flags_ & wfZoom) ? w - 7 : w - 3;
    canvas.Put(x, 0, static_cast<char32_t>(U'0' + number_), frame);
  }
  if (!active) return;
  if (flags_ & wfClose) {
    canvas.Put(kCloseIconX, 0, U'[', frame);
    canvas.Put(kCloseIconX + 1, 0, U'■', icon);
    canvas.Put(kCloseIconX + 2, 0, U']', frame);
  }
  if (flags_ & wfZoom) {
    const bool zoomed = Owner() != nullptr && Bounds() == Owner()->Extent();
    canvas.Put(w - 5, 0, U'[', frame);
    canvas.Put(w - 4, 0, zoomed ? U'↕' : U'↑', icon);
    canvas.Put(w - 3, 0, U']', frame);
  }
  if (flags_ & wfGrow) {
    canvas.Put(w - 2, h - 1, U'─', icon);
    canvas.Put(w - 1, h - 1, U'┘', icon);
  }
}

void Window::Draw(Canvas& canvas) {
  canvas.Fill(Extent(), U' ', Color(Role::StaticText));
  DrawFrame(canvas);
  Group::Draw(canvas);
}

void Window::Locate(Rect bounds) {
  Point min = MinimumSize;
  Point max{1 << 15, 1 << 15};
  if (Owner() != nullptr) max = Owner()->Size();
  // An owner smaller than MinimumSize lowers the minimum, so std::clamp gets a valid range and the
  // window still fits: in an owner 12 wide the width becomes 12.
  min.x = std::min(min.x, max.x);
  min.y = std::min(min.y, max.y);
  const int w = std::clamp(bounds.Width(), min.x, std::max(min.x, max.x));
  const int h = std::clamp(bounds.Height(), min.y, std::max(min.y, max.y));
  int x = bounds.a.x;
  int y = bounds.a.y;
  if (Owner() != nullptr) {
    const Point limit = Owner()->Size();
    // Without a limit at an edge, one column or row stays inside.
    const int loX = (dragLimits_ & dmLimitLoX) ? 0 : 1 - w;
    // For w = 20 in an owner 80 wide, x runs from -19 to 79 without limits and from 0 to 60 with
    // both.
    const int hiX = (dragLimits_ & dmLimitHiX) ? limit.x - w : limit.x - 1;
    const int loY = (dragLimits_ & dmLimitLoY) ? 0 : 1 - h;
    const int hiY = (dragLimits_ & dmLimitHiY) ? limit.y - h : limit.y - 1;
    x = std::max(std::min(x, hiX), loX);
    y = std::max(std::min(y, hiY), loY);
  }
  const Rect r(x, y, x + w, y + h);
  if (r != Bounds()) ChangeBounds(r);
}

void Window::Zoom() {
  if (Owner() == nullptr) return;
  const Rect full = Owner()->Extent();
  if (Bounds() != full) {
    // The way back for the next call. A window that filled its owner from the start has an empty
    // zoomRect_, and zooming it changes nothing.
    zoomRect_ = Bounds();
    Locate(full);
  } else if (!zoomRect_.Empty()) {
    Locate(zoomRect_);
  }
}

void Window::Close() {
  Group* owner = Owner();
  if (owner == nullptr || !Valid(cmClose)) return;
  owner->Destroy(*this);  // for a window the owner only holds: just taken out
}

void Window::MoveWithKeyboard() {
  Application* app = App();
  if (app == nullptr) return;
  const Rect saved = Bounds();
  for (;;) {
    Event event;
    app->GetEvent(event);
    // Events other than keys are taken and dropped here, commands included, so only Enter or Esc
    // ends the loop.
    if (event.what != evKeyDown) continue;
    Rect r = Bounds();
    const bool grow = (event.key & kbShift) && (flags_ & wfGrow);
    int dx = 0;
    int dy = 0;
    switch (BaseKey(event.key)) {
      case kbLeft:
        dx = -1;
        break;
      case kbRight:
        dx = 1;
        break;
      case kbUp:
        dy = -1;
        break;
      case kbDown:
        dy = 1;
        break;
      case kbEnter:
        return;
      case kbEsc:
        Locate(saved);
        return;
      default:
        continue;
    }
    if (grow) {
      r.b.x += dx;
      r.b.y += dy;
    } else if (flags_ & wfMove) {
      r = r.Moved(dx, dy);
    }
    Locate(r);
  }
}

void Window::DragWithMouse(Event& event, bool grow) {
  if (Owner() == nullptr) return;
  const Point grip = MakeLocal(event.where);
  // Pressing the last cell of a 20 by 8 window gives grip (19, 7) and corner (1, 1); with the
  // mouse at (35, 15) in the owner, the far corner becomes (36, 16). Each step is computed from
  // the mouse and not from the step before, so a drag held back by a limit does not drift.
  const Point corner = Size() - grip;  // from the mouse to the bottom-right corner
  while (NextMouseEvent(event)) {
    const Point p = Owner()->MakeLocal(event.where);
    if (grow) {
      Locate(Rect(Origin(), p + corner));
    } else {
      const Point a = p - grip;
      Locate(Rect(a, a + Size()));
    }
  }
}

void Window::HandleFrameClick(Event& event) {
  const Point p = MakeLocal(event.where);
  const int w = Size().x;
  const int h = Size().y;
  // An icon acts when the button comes up over it.
  auto overIcon = [&](int x0) {
    // The loop works on a copy, so the caller's event keeps the press. The release point is made
    // local only after the loop, and letting go elsewhere cancels the click.
    Event drag = event;
    while (NextMouseEvent(drag)) {
    }
    const Point q = MakeLocal(drag.where);
    return drag.what == evMouseUp && q.y == 0 && q.x >= x0 && q.x < x0 + kIconWidth;
  };
  if (p.y == 0) {
    if ((flags_ & wfClose) && p.x >= kCloseIconX && p.x < kCloseIconX + kIconWidth) {
      // Posted rather than run here, because closing may destroy the window while this function
      // still has to clear the event.
      if (overIcon(kCloseIconX)) PutEvent(Event::Command(cmClose, this));
    } else if ((flags_ & wfZoom) && p.x >= w - 5 && p.x < w - 2) {
      if (overIcon(w - 5)) PutEvent(Event::Command(cmZoom, this));
    } else if (event.doubleClick && (flags_ & wfZoom)) {
      Zoom();
    } else if (flags_ & wfMove) {
      DragWithMouse(event, false);
    }
  } else if ((flags_ & wfGrow) && p.y == h - 1 && p.x >= w - 2) {
    DragWithMouse(event, true);
  }
  ClearEvent(event);
}

void Window::HandleEvent(Event& event) {
  // Group comes first: an event it clears no longer matches the tests below, so Tab moves the
  // focus only if nothing inside used the key.
  Group::HandleEvent(event);
  if (event.what == evMouseDown) {
    const Point p = MakeLocal(event.where);
    const bool onFrame = p.x == 0 || p.y == 0 || p.x == Size().x - 1 || p.y == Size().y - 1;
    if (onFrame) HandleFrameClick(event);
    return;
  }
  if (event.what == evKeyDown && (event.key == kbTab || event.key == kbShiftTab)) {
    SelectNext(event.key == kbShiftTab);
    ClearEvent(event);
    return;
  }
  if (event.what != evCommand || (event.info != nullptr && event.info != this)) return;
  switch (event.command) {
    case cmResize:
      if (flags_ & (wfMove | wfGrow)) {
        ClearEvent(event);
        MoveWithKeyboard();
      }
      break;
    case cmZoom:
      if (flags_ & wfZoom) {
        ClearEvent(event);
        Zoom();
      }
      break;
    case cmClose:
      if (flags_ & wfClose) {
        // Cleared before Close, since no member may be touched afterwards. Dialog::HandleEvent
        // also continues after this returns, and with the event cleared it takes none of its
        // branches on a window that may be gone.
        ClearEvent(event);
        if (Modal())
          PutEvent(Event::Command(cmCancel));
        else
          Close();  // may destroy this window: nothing may follow
      }
      break;
    default:
      break;
  }
}

Dialog::Dialog(const Rect& bounds, std::string title) : Window(bounds, std::move(title)) {
  SetFlags(wfMove | wfClose);
  SetColorScheme(Scheme::Gray);
}

void Dialog::HandleEvent(Event& event) {
  Window::HandleEvent(event);
  if (event.what == evKeyDown) {
    if (event.key == kbEsc) {
      ClearEvent(event);
      PutEvent(Event::Command(cmCancel));
    } else if (event.key == kbEnter) {
      ClearEvent(event);
      // Sent to the dialog itself, so it passes through HandleEvent again as a broadcast and
      // reaches the group's handling.
      Message(this, evBroadcast, cmDefault);
    }
  } else if (event.what == evCommand) {
    switch (event.command) {
      case cmOK:
      case cmCancel:
      case cmYes:
      case cmNo:
        if (Modal()) {
          const std::uint16_t command = event.command;
          ClearEvent(event);
          EndModal(command);
        }
        break;
      default:
        break;
    }
  }
}

bool Dialog::Valid(std::uint16_t command) { return command == cmCancel || Window::Valid(command); }

}  // namespace kovran::tui

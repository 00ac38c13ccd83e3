/*
 * Implements what all views share: geometry, focus, colours and access to the application. Most of
 * it walks the owner_ chain: MakeGlobal adds up origins, Focused and Focus check or set the
 * current view at each level, and App finds the root. Redraws, queued events and modal ends are
 * passed on to the application, and are dropped when there is none.
 */
#include "platform/tui/view.h"

#include "platform/tui/application.h"
#include "platform/tui/group.h"

namespace kovran::tui {

View::View(const Rect& bounds) : bounds_(bounds) {}

View::~View() {
  if (owner_ != nullptr) owner_->Detach(*this);
}

void View::ChangeBounds(const Rect& bounds) {
  bounds_ = bounds;
  Invalidate();
}

// An edge without its grow flag stays put. If the owner shrinks too far, the far edge stops at the
// near one: columns 10 to 20 with gfGrowHiX and a change of -15 give 10 to 10, an empty view
// rather than a negative width.
Rect View::BoundsAfterOwnerResize(Point delta) const {
  Rect r = bounds_;
  if (growMode_ & gfGrowLoX) r.a.x += delta.x;
  if (growMode_ & gfGrowHiX) r.b.x += delta.x;
  if (growMode_ & gfGrowLoY) r.a.y += delta.y;
  if (growMode_ & gfGrowHiY) r.b.y += delta.y;
  if (r.b.x < r.a.x) r.b.x = r.a.x;
  if (r.b.y < r.a.y) r.b.y = r.a.y;
  return r;
}

// A view at (2,1) in a window at (10,5) of an application at (0,0) maps local (3,0) to (15,6).
Point View::MakeGlobal(Point local) const {
  Point p = local;
  for (const View* v = this; v != nullptr; v = v->owner_) p = p + v->bounds_.a;
  return p;
}

Point View::MakeLocal(Point global) const {
  Point origin = MakeGlobal({0, 0});
  return global - origin;
}

void View::Draw(Canvas& canvas) { canvas.Fill(Extent(), U' ', Color(Role::StaticText)); }

void View::Invalidate() const {
  if (Application* app = App()) app->Invalidate();
}

Scheme View::ColorScheme() const {
  const View* window = OwnerWindow();
  return window != nullptr ? window->ColorScheme() : Scheme::Gray;
}

Attr View::Color(Role role) const {
  const Application* app = App();
  return ColorOf(app != nullptr ? app->ScreenMode() : smCO80, ColorScheme(), role);
}

void View::Show() {
  if (visible_) return;
  visible_ = true;
  Invalidate();
}

void View::Hide() {
  if (!visible_) return;
  // Cleared before the owner looks for another view, so CanFocus() is already false for this one.
  // If it is still current afterwards, the owner is left with no current view.
  visible_ = false;
  if (owner_ != nullptr && owner_->Current() == this) owner_->SelectNext(false);
  if (owner_ != nullptr && owner_->Current() == this) owner_->SetCurrent(nullptr);
  Invalidate();
}

void View::SetDisabled(bool disabled) {
  if (disabled_ == disabled) return;
  disabled_ = disabled;
  Invalidate();
}

bool View::Selected() const { return owner_ != nullptr && owner_->Current() == this; }

bool View::Focused() const {
  const View* v = this;
  for (; v->owner_ != nullptr; v = v->owner_)
    if (!v->Selected()) return false;
  // A chain of selected views in a tree not attached to the application does not count as focused.
  return v == App();
}

void View::Focus() {
  if (!CanFocus()) return;
  for (View* v = this; v->owner_ != nullptr; v = v->owner_)
    if (!v->Selected()) v->owner_->SetCurrent(v);
}

void View::HandleEvent(Event& event) {
  if (event.what == evMouseDown && CanFocus() && !Selected()) {
    Focus();
    // Without ofFirstClick the click is used up by taking the focus. Derived handlers that call
    // this one first then see evNothing and do not act on it.
    if ((options_ & ofFirstClick) == 0) ClearEvent(event);
  }
}

bool View::Valid(std::uint16_t) { return true; }

void View::SelectedChanged(bool) { Invalidate(); }

void View::ClearEvent(Event& event) {
  // Message() takes evNothing as the sign that the receiver handled the event.
  event.what = evNothing;
  event.info = this;
}

void View::PutEvent(const Event& event) const {
  if (Application* app = App()) app->PutEvent(event);
}

void View::EndModal(std::uint16_t command) const {
  if (Application* app = App()) app->EndModal(command);
}

bool View::CommandEnabled(std::uint16_t command) const {
  const Application* app = App();
  // With no application, each command counts as enabled.
  return app == nullptr || app->CommandEnabled(command);
}

bool View::NextMouseEvent(Event& event) const {
  Application* app = App();
  if (app == nullptr) return false;
  for (;;) {
    app->GetEvent(event);
    // Events other than mouse moves and buttons are read and dropped here, so keys typed during a
    // drag are lost. On false the caller must look at event.what to tell a release from another
    // press.
    if (event.what == evMouseMove) return true;
    if (event.what == evMouseUp || event.what == evMouseDown) return false;
  }
}

Application* View::App() const {
  const View* root = this;
  while (root->owner_ != nullptr) root = root->owner_;
  if (Application* app = const_cast<View*>(root)->AsApplication()) return app;
  return Application::Instance();
}

const View* View::OwnerWindow() const {
  // Starts at the owner, so a window asking gets the window around it, not itself; ColorScheme
  // relies on this to move outwards and end.
  for (const Group* g = owner_; g != nullptr; g = g->Owner())
    if (g->IsWindow()) return g;
  return nullptr;
}

bool Message(View* receiver, std::uint16_t what, std::uint16_t command, void* info) {
  if (receiver == nullptr) return false;
  Event event = Event::Command(command, info);
  event.what = what;
  receiver->HandleEvent(event);
  return event.what == evNothing;
}

}  // namespace kovran::tui

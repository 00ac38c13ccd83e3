/*
 * Holds child views in one vector whose order, back to front, serves drawing, hit testing and
 * focus alike. Execute takes events from the application and hands them to HandleEvent, which
 * routes them by kind through Deliver. Handlers may remove or destroy views in the middle of this,
 * so loops that call into children run over a copy, and routing checks with Holds that a view is
 * still there before touching it. Changes of focus go through SetCurrent, which notifies both
 * views.
 */
#include "platform/tui/group.h"

#include <algorithm>

#include "platform/tui/application.h"
#include "platform/tui/commands.h"

namespace kovran::tui {

// A group passes the wheel on to the view under the mouse.
Group::Group(const Rect& bounds) : View(bounds) {
  SetEventMask(static_cast<std::uint16_t>(EventMask() | evMouseWheel));
}

Group::~Group() {
  std::vector<Child> children;
  // The list is emptied and each owner_ cleared before a view is deleted, so that a dying view
  // finds no group to detach itself from.
  children.swap(children_);
  current_ = nullptr;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    it->view->owner_ = nullptr;
    if (it->owned) delete it->view;
  }
}

void Group::InsertChild(View* view, bool owned) {
  if (view->owner_ != nullptr) {
    // Moving a view between groups keeps its ownership.
    if (std::unique_ptr<View> back = view->owner_->Remove(*view)) {
      // Remove hands back an owned view; without release() it would be deleted at the end of this
      // block. The new entry takes over the ownership, even when the caller passed false.
      back.release();
      owned = true;
    }
  }
  view->owner_ = this;
  children_.push_back({view, owned});
  const std::uint16_t options = view->Options();
  // A view larger than the group keeps its top-left corner inside it, where a
  // window has its title and close icon.
  if (options & ofCenterX) view->MoveTo(std::max(0, (Size().x - view->Size().x) / 2), view->Origin().y);
  if (options & ofCenterY) view->MoveTo(view->Origin().x, std::max(0, (Size().y - view->Size().y) / 2));
  // A view that can take the focus gets it when the group has none to give yet, or
  // when it comes to the front (a window inserted into the desktop).
  if (view->CanFocus() && (current_ == nullptr || (options & ofTopSelect))) SetCurrent(view);
  Invalidate();
}

std::size_t Group::IndexOf(const View& view) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].view == &view) return i;
  return children_.size();
}

void Group::Detach(View& view) {
  const std::size_t index = IndexOf(view);
  if (index == children_.size()) return;
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  view.owner_ = nullptr;
  if (current_ == &view) {
    // Cleared before a successor is chosen, so that SetCurrent does not call SelectedChanged on
    // the view that is leaving, which may be in its destructor.
    current_ = nullptr;
    // The view that was in front of it becomes current (for windows: the next one
    // down the stack), else the first that can take the focus.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      if (it->view->CanFocus()) {
        SetCurrent(it->view);
        break;
      }
    }
  }
  Invalidate();
}

std::unique_ptr<View> Group::Remove(View& view) {
  const std::size_t index = IndexOf(view);
  if (index == children_.size()) return nullptr;
  const bool owned = children_[index].owned;
  // The view learns of losing the focus here, while it still has its owner; Detach does not tell
  // it.
  if (current_ == &view) view.SelectedChanged(false);
  Detach(view);
  return owned ? std::unique_ptr<View>(&view) : nullptr;
}

// Remove gives nullptr for a view the group does not own, so such a view is taken out but not
// deleted.
void Group::Destroy(View& view) { Remove(view).reset(); }

std::vector<View*> Group::Children() const {
  std::vector<View*> views;
  views.reserve(children_.size());
  for (const Child& child : children_) views.push_back(child.view);
  return views;
}

View* Group::ViewAt(Point local) const {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if (it->view->Visible() && it->view->Bounds().Contains(local)) return it->view;
  return nullptr;
}

void Group::BringToFront(View& view) {
  const std::size_t index = IndexOf(view);
  // Nothing to do for a view that is no child or is already the last, which is the front.
  if (index == children_.size() || index + 1 == children_.size()) return;
  const Child child = children_[index];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  children_.push_back(child);
  Invalidate();
}

void Group::SendToBack(View& view) {
  const std::size_t index = IndexOf(view);
  if (index == 0 || index == children_.size()) return;
  const Child child = children_[index];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  children_.insert(children_.begin(), child);
  Invalidate();
}

void Group::SetCurrent(View* view) {
  if (view == current_) return;
  View* old = current_;
  // current_ changes before either view is told, so their handlers see the new state. The old view
  // is told first, then the new one.
  current_ = view;
  if (old != nullptr) old->SelectedChanged(false);
  if (view != nullptr) {
    if (view->Options() & ofTopSelect) BringToFront(*view);
    view->SelectedChanged(true);
  }
  Invalidate();
}

void Group::SelectNext(bool backwards) {
  const std::size_t n = children_.size();
  if (n == 0) return;
  // Without a current view the start is chosen so that the first step lands on the first child, or
  // on the last when going backwards.
  std::size_t start = current_ != nullptr ? IndexOf(*current_) : (backwards ? 0 : n - 1);
  if (start == n) start = backwards ? 0 : n - 1;
  for (std::size_t step = 1; step <= n; ++step) {
    // Adding n before subtracting keeps the unsigned value from wrapping below zero. With n = 4
    // and start = 1, going backwards visits 0, 3, 2 and finally 1 itself.
    const std::size_t i = backwards ? (start + n - step % n) % n : (start + step) % n;
    if (children_[i].view->CanFocus()) {
      SetCurrent(children_[i].view);
      return;
    }
  }
}

void Group::SelectFirst() {
  for (const Child& child : children_) {
    if (child.view->CanFocus()) {
      SetCurrent(child.view);
      return;
    }
  }
}

void Group::DrawChild(Canvas& canvas, View& child) {
  Canvas sub = canvas.Sub(child.Bounds());
  child.Draw(sub);
  if (!child.Shadow()) return;
  const Rect& b = child.Bounds();
  const Attr shadow = Color(Role::Shadow);
  // The shadow lies outside the child's bounds and so goes on the group's canvas. For bounds (10,
  // 5, 30, 12) it covers columns 30 and 31 in rows 6 to 12, and row 12 from column 12 to 29.
  for (int y = b.a.y + 1; y <= b.b.y; ++y)
    for (int x = b.b.x; x < b.b.x + 2; ++x) canvas.SetAttr(x, y, shadow);
  for (int x = b.a.x + 2; x < b.b.x; ++x) canvas.SetAttr(x, b.b.y, shadow);
}

void Group::Draw(Canvas& canvas) {
  // Drawing from back to front lets views further forward cover those behind.
  for (View* child : Children())
    if (child->Visible()) DrawChild(canvas, *child);
}

bool Group::Holds(const View* view) const {
  for (const Child& child : children_)
    if (child.view == view) return true;
  return false;
}

void Group::Deliver(View* view, Event& event) {
  // A view destroyed by an earlier receiver is no longer among the children; it is
  // not touched.
  if (view == nullptr || event.what == evNothing || !Holds(view) || !view->Visible()) return;
  // A disabled view still receives broadcasts, so it can keep its state up to date.
  if (view->Disabled() && (event.what & (evMouse | evKeyboard | evCommand))) return;
  if (event.what & view->EventMask()) view->HandleEvent(event);
}

void Group::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.what == evNothing) return;
  const std::vector<View*> snapshot = Children();
  if (event.what & (evKeyboard | evCommand)) {
    // Views with ofPreProcess see a key or command before the focused view, those with
    // ofPostProcess after it. Once a receiver clears the event, Deliver passes it to nobody else.
    // A focused view that also has one of these options can get the same event again if it leaves
    // it standing.
    phase_ = Phase::PreProcess;
    for (View* child : snapshot)
      if (Holds(child) && (child->Options() & ofPreProcess)) Deliver(child, event);
    phase_ = Phase::Focused;
    // current_ is read only now, so a focus change in the first phase already counts.
    Deliver(current_, event);
    phase_ = Phase::PostProcess;
    for (View* child : snapshot)
      if (Holds(child) && (child->Options() & ofPostProcess)) Deliver(child, event);
    phase_ = Phase::Focused;
  } else if (event.what & evMouse) {
    // Only the front-most visible view under the mouse is tried; the event itself keeps its screen
    // coordinates.
    Deliver(ViewAt(MakeLocal(event.where)), event);
  } else if (event.what == evBroadcast) {
    for (View* child : snapshot) Deliver(child, event);
  }
}

bool Group::Valid(std::uint16_t command) {
  for (View* child : Children())
    if (Holds(child) && !child->Valid(command)) return false;
  return true;
}

void Group::ChangeBounds(const Rect& bounds) {
  // Taken before the base class stores the new bounds, after which the old size is gone. Growing
  // from 80 by 25 to 100 by 30 gives (20, 5); a mere move gives (0, 0) and leaves the children
  // alone.
  const Point delta = bounds.Size() - Size();
  View::ChangeBounds(bounds);
  if (delta.x == 0 && delta.y == 0) return;
  for (View* child : Children()) child->ChangeBounds(child->BoundsAfterOwnerResize(delta));
}

std::uint16_t Group::Execute() {
  Application* app = App();
  // Without an application there is no source of events, so the run counts as cancelled.
  if (app == nullptr) return cmCancel;
  struct ModalScope {
    Application* app;
    Group* group;
    bool wasModal;
    ModalScope(Application* a, Group* g) : app(a), group(g), wasModal(g->modal_) {
      g->modal_ = true;
      a->PushModal(g);
    }
    // The destructor undoes the modal state even when a handler throws. Restoring wasModal instead
    // of false keeps an outer run of the same group marked as modal.
    ~ModalScope() {
      app->PopModal(group);
      group->modal_ = wasModal;
    }
  } scope(app, this);
  do {
    // Reset for each round: if Valid refuses the command, the group goes back to reading events
    // instead of asking again at once.
    endState_ = 0;
    while (endState_ == 0) {
      Event event;
      app->GetEvent(event);
      HandleEvent(event);
    }
  } while (!Valid(endState_));
  return endState_;
}

}  // namespace kovran::tui

// A group: a view made of views, which routes events to them and runs modally.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tui/view.h"

namespace kovran::tui {

class Group : public View {
 public:
  enum class Phase { Focused, PreProcess, PostProcess };

  explicit Group(const Rect& bounds);
  /// Destroys the views it owns; views it only holds are let go.
  ~Group() override;

  /// Inserts a view that the group owns, in front of the others. The order of
  /// insertion is the focus order (Tab).
  template <class T>
  T* Insert(std::unique_ptr<T> view) {
    T* raw = view.get();
    InsertChild(view.release(), true);
    return raw;
  }
  /// Inserts a view that its creator keeps owning (destroying it takes it out).
  void InsertView(View& view) { InsertChild(&view, false); }
  /// Takes a view out; an owned view is handed back, any other gives nullptr.
  std::unique_ptr<View> Remove(View& view);
  /// Takes a view out and destroys it when the group owns it.
  void Destroy(View& view);
  bool Contains(const View& view) const { return Holds(&view); }
  /// Compares addresses only, so a view that may be gone can be asked about.
  bool Holds(const View* view) const;

  /// The views from back to front, which is also the focus order.
  std::vector<View*> Children() const;
  /// The front-most visible view at a point of this group.
  View* ViewAt(Point local) const;
  void BringToFront(View& view);
  void SendToBack(View& view);

  View* Current() const { return current_; }
  /// Makes `view` (a child, or nullptr) the current view.
  void SetCurrent(View* view);
  /// Moves the focus to the next view that can take it (backwards: the previous one),
  /// in insertion order, wrapping around.
  void SelectNext(bool backwards);
  /// Focuses the first view that can take it.
  void SelectFirst();

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  /// True when every view agrees.
  bool Valid(std::uint16_t command) override;
  void ChangeBounds(const Rect& bounds) override;

  /// Runs the group modally: every event goes to it until EndModal gives a command
  /// that Valid accepts; returns that command.
  std::uint16_t Execute();
  /// The command a modal run ends with (0 while it goes on).
  void SetEndState(std::uint16_t command) { endState_ = command; }
  std::uint16_t EndState() const { return endState_; }
  bool Modal() const { return modal_; }

  /// The routing phase of the key or command event being delivered.
  Phase CurrentPhase() const { return phase_; }

 protected:
  /// Draws a view and the shadow it casts.
  void DrawChild(Canvas& canvas, View& child);

 private:
  struct Child {
    View* view;
    bool owned;
  };
  void InsertChild(View* view, bool owned);
  void Detach(View& view);  // from ~View
  void Deliver(View* view, Event& event);
  std::size_t IndexOf(const View& view) const;
  friend class View;

  std::vector<Child> children_;
  View* current_ = nullptr;
  Phase phase_ = Phase::Focused;
  std::uint16_t endState_ = 0;
  bool modal_ = false;
};

}  // namespace kovran::tui

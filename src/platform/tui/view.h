// A view: a rectangle of the screen that draws itself and handles events. Views live
// in groups; the group that holds a view is its owner.
#pragma once

#include <cstdint>

#include "platform/tui/event.h"
#include "platform/tui/geometry.h"
#include "platform/tui/palette.h"
#include "platform/tui/screen_buffer.h"

namespace kovran::tui {

class Application;
class Group;

// Options: how a view takes part in focus and event routing.
enum ViewOption : std::uint16_t {
  ofSelectable = 0x0001,   // may take the focus (Tab, mouse)
  ofTopSelect = 0x0002,    // comes to the front when it takes the focus (windows)
  ofFirstClick = 0x0004,   // the click that focuses it is handled too
  ofPreProcess = 0x0010,   // sees key and command events before the focused view
  ofPostProcess = 0x0020,  // sees them after the focused view left them
  ofCenterX = 0x0100,      // centred across its owner when inserted
  ofCenterY = 0x0200,
  ofCentered = ofCenterX | ofCenterY,
};

// Grow modes: which edges follow the owner's right and bottom edges when it resizes.
enum GrowMode : std::uint8_t {
  gfGrowLoX = 0x01,
  gfGrowLoY = 0x02,
  gfGrowHiX = 0x04,
  gfGrowHiY = 0x08,
  gfGrowAll = 0x0F,
};

class View {
 public:
  explicit View(const Rect& bounds);
  /// Leaves the owner first, so a view may be destroyed by whoever holds it.
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Geometry: bounds are in the owner's coordinates.
  const Rect& Bounds() const { return bounds_; }
  Point Origin() const { return bounds_.a; }
  Point Size() const { return bounds_.Size(); }
  Rect Extent() const { return Rect(0, 0, bounds_.Width(), bounds_.Height()); }
  /// Sets new bounds (groups adjust their views by their grow modes).
  virtual void ChangeBounds(const Rect& bounds);
  void MoveTo(int x, int y) { ChangeBounds(Rect(x, y, x + Size().x, y + Size().y)); }
  /// New bounds for an owner that changed size by `delta`, by this view's grow mode.
  Rect BoundsAfterOwnerResize(Point delta) const;
  Point MakeGlobal(Point local) const;
  Point MakeLocal(Point global) const;
  bool MouseInView(Point global) const { return Extent().Contains(MakeLocal(global)); }

  // Drawing.
  virtual void Draw(Canvas& canvas);
  /// Asks for the screen to be drawn again before the next input is read.
  void Invalidate() const;
  /// The attribute of a role in this view's window scheme and the current screen mode.
  Attr Color(Role role) const;
  virtual Scheme ColorScheme() const;

  // State.
  bool Visible() const { return visible_; }
  void Show();
  void Hide();
  bool Disabled() const { return disabled_; }
  void SetDisabled(bool disabled);
  bool Shadow() const { return shadow_; }
  void SetShadow(bool shadow) { shadow_ = shadow; }
  /// The owner's current view.
  bool Selected() const;
  /// Selected all the way up to the application: keys reach this view.
  bool Focused() const;
  /// Makes this view its owner's current view and the owner current in its own owner,
  /// up to the application. Does nothing for a view that cannot take the focus.
  void Focus();
  bool CanFocus() const { return (options_ & ofSelectable) != 0 && visible_ && !disabled_; }

  std::uint16_t Options() const { return options_; }
  void SetOptions(std::uint16_t options) { options_ = options; }
  void AddOptions(std::uint16_t options) { options_ |= options; }
  void RemoveOptions(std::uint16_t options) { options_ &= static_cast<std::uint16_t>(~options); }
  std::uint16_t EventMask() const { return eventMask_; }
  void SetEventMask(std::uint16_t mask) { eventMask_ = mask; }
  std::uint8_t Grow() const { return growMode_; }
  void SetGrow(std::uint8_t growMode) { growMode_ = growMode; }
  std::uint16_t HelpCtx() const { return helpCtx_; }
  void SetHelpCtx(std::uint16_t helpCtx) { helpCtx_ = helpCtx; }

  /// The cursor, in view coordinates; shown while the view is focused.
  Point Cursor() const { return cursor_; }
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursor(int x, int y) { cursor_ = {x, y}; }
  void ShowCursor(bool visible) { cursorVisible_ = visible; }

  // Events.
  virtual void HandleEvent(Event& event);
  /// True when the view agrees to its dialog ending with `command` (cmValid: the
  /// check before it runs).
  virtual bool Valid(std::uint16_t command);
  /// Called when the view becomes its owner's current view, or stops being it.
  virtual void SelectedChanged(bool selected);
  /// Marks the event handled by this view.
  void ClearEvent(Event& event);
  /// Puts an event into the application's queue.
  void PutEvent(const Event& event) const;
  /// Ends the innermost modal run with `command` (the run checks Valid first).
  void EndModal(std::uint16_t command) const;
  bool CommandEnabled(std::uint16_t command) const;
  /// During a mouse drag: the next mouse event; false once the button is released.
  bool NextMouseEvent(Event& event) const;

  Group* Owner() const { return owner_; }
  /// The application this view belongs to, or the running one.
  Application* App() const;
  /// The innermost window or dialog around this view, or nullptr.
  const View* OwnerWindow() const;
  virtual bool IsWindow() const { return false; }
  virtual Application* AsApplication() { return nullptr; }

 private:
  friend class Group;
  Rect bounds_;
  Group* owner_ = nullptr;
  std::uint16_t options_ = 0;
  std::uint16_t eventMask_ = evMouseDown | evKeyboard | evCommand;
  std::uint8_t growMode_ = 0;
  std::uint16_t helpCtx_ = 0;
  bool visible_ = true;
  bool disabled_ = false;
  bool shadow_ = false;
  Point cursor_;
  bool cursorVisible_ = false;
};

/// Sends `event` straight to `receiver` (no queue); true when the receiver cleared it.
/// A receiver of nullptr takes nothing.
bool Message(View* receiver, std::uint16_t what, std::uint16_t command, void* info = nullptr);

}  // namespace kovran::tui

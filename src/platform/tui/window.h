// Windows: framed groups with a title, close and zoom icons, moved and sized by mouse
// and keyboard.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tui/group.h"

namespace kovran::tui {

enum WindowFlag : std::uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };

/// Which edges of the owner a window may not cross when it moves. Without a limit on a
/// side the window may leave the owner but keeps one column or row inside.
enum DragLimit : std::uint8_t {
  dmLimitLoX = 0x10,
  dmLimitLoY = 0x20,
  dmLimitHiX = 0x40,
  dmLimitHiY = 0x80,
  dmLimitAll = 0xF0,
};

class Window : public Group {
 public:
  /// The smallest size a window may get by moving and sizing.
  static Point MinimumSize;

  Window(const Rect& bounds, std::string title, int number = 0);

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);
  int Number() const { return number_; }
  std::uint8_t Flags() const { return flags_; }
  void SetFlags(std::uint8_t flags) { flags_ = flags; }
  std::uint8_t DragLimits() const { return dragLimits_; }
  void SetDragLimits(std::uint8_t limits) { dragLimits_ = limits; }
  void SetColorScheme(Scheme scheme) { scheme_ = scheme; }
  Scheme ColorScheme() const override { return scheme_; }
  bool IsWindow() const override { return true; }

  /// Switches between the whole owner and the bounds before.
  virtual void Zoom();
  /// Leaves the owner when Valid(cmClose) agrees; a window its owner owns is destroyed.
  virtual void Close();
  /// Moves (and with wfGrow sizes) to `bounds`, kept within the size and drag limits.
  void Locate(Rect bounds);
  /// Moves the window with the cursor keys (Shift+cursor sizes it with wfGrow) until
  /// Enter; Esc puts it back.
  void MoveWithKeyboard();

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

 protected:
  virtual void DrawFrame(Canvas& canvas);

 private:
  void HandleFrameClick(Event& event);
  void DragWithMouse(Event& event, bool grow);

  std::string title_;
  int number_;
  std::uint8_t flags_ = wfMove | wfGrow | wfClose | wfZoom;
  std::uint8_t dragLimits_ = dmLimitLoY;
  Scheme scheme_ = Scheme::Blue;
  Rect zoomRect_;
};

/// A window for a modal run: grey, no number; Esc answers cmCancel, Enter presses the
/// default button, and cmOK, cmCancel, cmYes, cmNo end a modal run.
///
/// Building one: construct it with its bounds and title, Insert the controls in focus
/// order (a Label right after the control it names), focus the first with SelectFirst,
/// fill the controls (InputLine::SetText, Cluster::SetValue), run it with
/// Application::ExecView, and read the controls back unless it ended with cmCancel.
/// A control that refuses an end command overrides Valid; the run goes on until every
/// control agrees (cmCancel is never refused).
class Dialog : public Window {
 public:
  Dialog(const Rect& bounds, std::string title);

  void HandleEvent(Event& event) override;
  /// cmCancel always; any other command when every control agrees.
  bool Valid(std::uint16_t command) override;
};

}  // namespace kovran::tui

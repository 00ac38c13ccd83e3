// What the windowing layer needs from a terminal: its size, showing cells, input events,
// giving the screen back for a while. The ncursesw backend and the virtual screen of the
// tests implement it.
#pragma once

#include <stdexcept>

#include "platform/tui/event.h"
#include "platform/tui/screen_buffer.h"

namespace kovran::tui {

/// Thrown by Poll when the terminal is gone (hung up): nothing can be shown or read.
struct TerminalLost : std::runtime_error {
  TerminalLost() : std::runtime_error("the terminal is gone") {}
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  virtual Point Size() const = 0;
  /// False on a monochrome display: the layer then draws with its monochrome palette.
  virtual bool HasColor() const = 0;
  /// Shows the buffer (of Size()) and puts the cursor at `cursor` when `cursorVisible`.
  virtual void Show(const ScreenBuffer& buffer, Point cursor, bool cursorVisible) = 0;
  /// The next input event. With `wait` blocks until one comes; without, returns false
  /// when none is pending. A size change comes as evResize. Throws TerminalLost.
  virtual bool Poll(Event& event, bool wait) = 0;
  /// Hands the terminal back to the line-mode world (for a shell) and takes it again;
  /// after Resume the next Show draws every cell.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  /// An audible (or visible) signal.
  virtual void Beep() = 0;
};

}  // namespace kovran::tui

// A terminal in memory for tests: events are scripted in advance, the screen is read
// back as text and attributes.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "platform/tui/terminal.h"

namespace kovran::tui {

class VirtualTerminal : public Terminal {
 public:
  /// Thrown when the program waits for input and the script has none left.
  struct OutOfEvents : std::runtime_error {
    OutOfEvents() : std::runtime_error("the program waits for input, but the script has ended") {}
  };

  explicit VirtualTerminal(int width = 80, int height = 25, bool color = true);

  // The script, in order. Each step is taken when the program next reads input, after
  // it has brought the screen up to date. The events before the next Then step count
  // as typed ahead: a poll that does not wait takes them and stops at the step.
  void Key(KeyCode key);
  /// Every character as a key typed.
  void Type(std::string_view text);
  void Paste(std::string_view text);
  void MouseDown(int x, int y, bool doubleClick = false);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);
  /// Down and up at one place.
  void Click(int x, int y, bool doubleClick = false);
  /// The wheel turned `notches` at a place (negative upwards).
  void Wheel(int x, int y, int notches);
  /// The terminal takes a new size.
  void Resize(int width, int height);
  /// Runs `step` (to look at the screen, or to script more) when the program waits
  /// for input and the step is next.
  void Then(std::function<void()> step);
  void Push(const Event& event);
  bool ScriptEmpty() const { return script_.empty(); }

  // The screen as last shown.
  /// Row y, every column (trailing blanks included).
  std::string Row(int y) const;
  /// `length` characters from (x, y).
  std::string Text(int x, int y, int length) const;
  /// All rows joined by line ends.
  std::string Screen() const;
  bool Shows(std::string_view text) const;
  const Cell& CellAt(int x, int y) const { return shown_.At(x, y); }
  Attr AttrAt(int x, int y) const { return shown_.At(x, y).attr; }
  Point CursorPosition() const { return cursor_; }
  bool CursorShown() const { return cursorVisible_; }
  int ShowCount() const { return shows_; }
  int Beeps() const { return beeps_; }
  bool Suspended() const { return suspended_; }

  Point Size() const override { return size_; }
  bool HasColor() const override { return color_; }
  void Show(const ScreenBuffer& buffer, Point cursor, bool cursorVisible) override;
  bool Poll(Event& event, bool wait) override;
  void Suspend() override { suspended_ = true; }
  void Resume() override { suspended_ = false; }
  void Beep() override { ++beeps_; }

 private:
  using Step = std::variant<Event, std::function<void()>>;
  std::deque<Step> script_;
  Point size_;
  bool color_;
  ScreenBuffer shown_;
  Point cursor_;
  bool cursorVisible_ = false;
  int shows_ = 0;
  int beeps_ = 0;
  bool suspended_ = false;
};

}  // namespace kovran::tui

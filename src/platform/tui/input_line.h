// A one-row text input: typing, cursor keys, insert and overwrite, selection by Shift
// or mouse, horizontal scrolling behind the "◄" "►" marks, pasted text.
#pragma once

#include <string>
#include <string_view>

#include "platform/tui/view.h"

namespace kovran::tui {

class InputLine : public View {
 public:
  /// Holds at most `maxLength` characters.
  InputLine(const Rect& bounds, int maxLength);

  std::string Text() const;
  /// Replaces the text (cut to the maximum length, control characters left out) and
  /// selects all of it, so that typing replaces it.
  void SetText(std::string_view text);
  int MaxLength() const { return maxLength_; }
  /// Lets typed and pasted text in only where `accepts` holds for each character; a
  /// refused character beeps and goes nowhere. Null (the start) accepts every printable
  /// character. Text set by the program is not filtered.
  void SetCharFilter(bool (*accepts)(char32_t)) { accepts_ = accepts; }
  /// Selects the whole text (or nothing).
  void SelectAll(bool select);
  bool HasSelection() const { return selStart_ < selEnd_; }
  int SelectionStart() const { return selStart_; }
  int SelectionEnd() const { return selEnd_; }
  int CursorPos() const { return curPos_; }
  int FirstPos() const { return firstPos_; }
  bool InsertMode() const { return insertMode_; }

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  /// Gaining the focus selects the whole text.
  void SelectedChanged(bool selected) override;

 protected:
  /// Inserts the printable characters of `text` that the filter accepts at the cursor
  /// (over the selection); one beep when the filter refused any.
  void InsertText(std::u32string_view text);

 private:
  bool HandleKey(const Event& event);
  void DeleteSelection();
  void MoveCursor(int pos, bool extend);
  void ScrollToCursor();
  int PosAt(Point global) const;

  std::u32string data_;
  int maxLength_;
  int curPos_ = 0;
  int firstPos_ = 0;
  int selStart_ = 0;
  int selEnd_ = 0;
  int anchor_ = 0;  // the fixed end of a selection being extended
  bool insertMode_ = true;
  bool (*accepts_)(char32_t) = nullptr;
};

}  // namespace kovran::tui

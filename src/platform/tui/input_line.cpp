/*
 * Edits one row of text held as decoded characters, so that positions, the selection and the
 * length limit count characters, not bytes. Keys, pastes and mouse events enter through
 * HandleEvent and end in InsertText, MoveCursor, SelectAll or a direct erase. The selection is the
 * half-open range selStart_ to selEnd_, and firstPos_ is the first character shown. Code that
 * changes the text or curPos_ must then call ScrollToCursor and Invalidate, which DeleteSelection
 * leaves to its callers.
 */
#include "platform/tui/input_line.h"

#include <algorithm>

#include "platform/tui/application.h"
#include "platform/tui/text.h"

namespace kovran::tui {

InputLine::InputLine(const Rect& bounds, int maxLength)
    : View(bounds), maxLength_(maxLength > 0 ? maxLength : 0) {
  AddOptions(ofSelectable | ofFirstClick);
  ShowCursor(true);
  SetCursor(1, 0);
}

std::string InputLine::Text() const { return Encode(data_); }

void InputLine::SetText(std::string_view text) {
  data_.clear();
  for (char32_t ch : Decode(text)) {
    // The limit is checked against the characters kept, so skipped control characters do not use
    // it up.
    if (static_cast<int>(data_.size()) >= maxLength_) break;
    if (IsPrintable(ch)) data_ += ch;
  }
  SelectAll(true);
}

// The cursor goes to the end of the text when selecting and to the start otherwise. The anchor at
// 0 lets a following Shift+key shrink the selection from its right end.
void InputLine::SelectAll(bool select) {
  selStart_ = 0;
  selEnd_ = select ? static_cast<int>(data_.size()) : 0;
  curPos_ = selEnd_;
  anchor_ = 0;
  firstPos_ = 0;
  ScrollToCursor();
  Invalidate();
}

void InputLine::SelectedChanged(bool selected) {
  if (selected) SelectAll(true);
  View::SelectedChanged(selected);
}

// The text shows in columns 1 .. W-2; columns 0 and W-1 hold the scroll marks.
void InputLine::ScrollToCursor() {
  // At least 1, so that in a very narrow view the next steps cannot push firstPos_ past the
  // cursor.
  const int visible = std::max(1, Size().x - 2);
  if (curPos_ < firstPos_) firstPos_ = curPos_;
  // With 10 visible columns and the cursor at 30, firstPos_ becomes 21 and the cursor lands in
  // column 10, the last text column.
  if (curPos_ - firstPos_ >= visible) firstPos_ = curPos_ - visible + 1;
  const int size = static_cast<int>(data_.size());
  // Never leave room on the right while text hides on the left.
  if (firstPos_ > 0 && size - firstPos_ < visible - 1) firstPos_ = std::max(0, size - visible + 1);
  if (firstPos_ > curPos_) firstPos_ = curPos_;
  SetCursor(curPos_ - firstPos_ + 1, 0);
}

void InputLine::Draw(Canvas& canvas) {
  const int w = Size().x;
  const Attr normal = Color(Role::InputNormal);
  const Attr selected = Color(Role::InputSelected);
  const Attr arrows = Color(Role::InputArrows);
  canvas.Fill(Extent(), U' ', normal);
  const int visible = std::max(0, w - 2);
  for (int i = 0; i < visible; ++i) {
    const int pos = firstPos_ + i;
    if (pos >= static_cast<int>(data_.size())) break;
    // The selection is kept while another view has the focus, but is not shown.
    const bool inSelection = Focused() && pos >= selStart_ && pos < selEnd_;
    canvas.Put(1 + i, 0, data_[static_cast<std::size_t>(pos)], inSelection ? selected : normal);
  }
  if (firstPos_ > 0) canvas.Put(0, 0, U'◄', arrows);
  if (static_cast<int>(data_.size()) - firstPos_ > visible) canvas.Put(w - 1, 0, U'►', arrows);
}

void InputLine::DeleteSelection() {
  if (!HasSelection()) return;
  data_.erase(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selEnd_ - selStart_));
  curPos_ = anchor_ = selStart_;
  selStart_ = selEnd_ = 0;
}

// The filter runs over the whole text before anything changes, so a partly refused paste beeps
// once and still inserts the rest.
void InputLine::InsertText(std::u32string_view text) {
  bool refused = false;
  std::u32string accepted;
  for (char32_t ch : text) {
    if (!IsPrintable(ch)) continue;
    if (accepts_ != nullptr && !accepts_(ch)) {
      refused = true;
    } else {
      accepted += ch;
    }
  }
  if (refused) {
    if (Application* app = App()) app->Beep();
    if (accepted.empty()) return;  // a refused key leaves a selection as it was
  }
  DeleteSelection();
  for (char32_t ch : accepted) {
    // Overwriting works in a full line because the length stays the same; at the end it turns into
    // appending, where the limit holds. With limit 4, overwriting "xyz" at position 2 of "abc"
    // gives "abxy".
    if (!insertMode_ && curPos_ < static_cast<int>(data_.size())) {
      data_[static_cast<std::size_t>(curPos_)] = ch;
    } else {
      if (static_cast<int>(data_.size()) >= maxLength_) break;
      data_.insert(data_.begin() + curPos_, ch);
    }
    ++curPos_;
  }
  anchor_ = curPos_;
  ScrollToCursor();
  Invalidate();
}

void InputLine::MoveCursor(int pos, bool extend) {
  // Callers may pass positions one step outside the text, such as curPos_ - 1 at the start.
  pos = std::clamp(pos, 0, static_cast<int>(data_.size()));
  if (extend) {
    // The anchor is set only when a selection begins. From cursor 5, two Shift+Left steps keep the
    // anchor at 5 and select 4 to 5, then 3 to 5.
    if (!HasSelection()) anchor_ = curPos_;
    selStart_ = std::min(anchor_, pos);
    selEnd_ = std::max(anchor_, pos);
  } else {
    selStart_ = selEnd_ = 0;
    anchor_ = pos;
  }
  curPos_ = pos;
  ScrollToCursor();
  Invalidate();
}

int InputLine::PosAt(Point global) const {
  const int x = MakeLocal(global).x;
  // Column 1 shows firstPos_, hence the - 1; a point behind the text gives the end position.
  return std::clamp(firstPos_ + x - 1, 0, static_cast<int>(data_.size()));
}

bool InputLine::HandleKey(const Event& event) {
  const bool shift = (event.key & kbShift) != 0;
  const KeyCode base = BaseKey(event.key);
  const bool ctrl = (event.key & kbCtrl) != 0;
  // Returning false leaves the event uncleared for other views.
  if (event.key & kbAlt) return false;
  const int size = static_cast<int>(data_.size());
  // Skips spaces first, then the word before them: in "ab cd" position 5 leads to 3, and 3 leads
  // to 0.
  auto wordLeft = [&] {
    int p = curPos_;
    while (p > 0 && data_[static_cast<std::size_t>(p - 1)] == U' ') --p;
    while (p > 0 && data_[static_cast<std::size_t>(p - 1)] != U' ') --p;
    return p;
  };
  auto wordRight = [&] {
    int p = curPos_;
    while (p < size && data_[static_cast<std::size_t>(p)] != U' ') ++p;
    while (p < size && data_[static_cast<std::size_t>(p)] == U' ') ++p;
    return p;
  };
  switch (base) {
    case kbLeft:
      MoveCursor(ctrl ? wordLeft() : curPos_ - 1, shift);
      return true;
    case kbRight:
      MoveCursor(ctrl ? wordRight() : curPos_ + 1, shift);
      return true;
    case kbHome:
      MoveCursor(0, shift);
      return true;
    case kbEnd:
      MoveCursor(size, shift);
      return true;
    case kbBack:
      if (HasSelection()) {
        DeleteSelection();
      } else if (curPos_ > 0) {
        data_.erase(static_cast<std::size_t>(curPos_ - 1), 1);
        --curPos_;
        anchor_ = curPos_;
      }
      ScrollToCursor();
      Invalidate();
      return true;
    case kbDel:
      if (HasSelection())
        DeleteSelection();
      else if (curPos_ < size)
        data_.erase(static_cast<std::size_t>(curPos_), 1);
      ScrollToCursor();
      Invalidate();
      return true;
    case kbIns:
      if (shift || ctrl) return false;
      insertMode_ = !insertMode_;
      return true;
    default:
      break;
  }
  if (ctrl && base == U'y') {  // Ctrl+Y empties the line
    data_.clear();
    // Also resets the selection, which would otherwise reach beyond the emptied text.
    MoveCursor(0, false);
    return true;
  }
  if (event.ch != 0 && IsPrintable(event.ch)) {
    const char32_t ch = event.ch;
    InsertText(std::u32string_view(&ch, 1));
    return true;
  }
  return false;
}

void InputLine::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (!Focused() && event.what != evMouseDown) return;
  switch (event.what) {
    case evKeyDown:
      if (HandleKey(event)) ClearEvent(event);
      break;
    case evPaste:
      InsertText(Decode(event.text));
      ClearEvent(event);
      break;
    case evMouseDown: {
      if (event.doubleClick) {
        SelectAll(true);
        ClearEvent(event);
        break;
      }
      const int x = MakeLocal(event.where).x;
      // A click on a scroll mark shifts the view by one character and leaves curPos_ alone.
      // ScrollToCursor is not called, as it would pull the view back to the cursor.
      if (x == 0 && firstPos_ > 0) {
        --firstPos_;
      } else if (x == Size().x - 1 && static_cast<int>(data_.size()) - firstPos_ > Size().x - 2) {
        ++firstPos_;
      } else {
        // A drag selects from where it started; beyond the edges it scrolls.
        MoveCursor(PosAt(event.where), false);
        // The loop overwrites its own copy; the original event is still needed for ClearEvent.
        Event drag = event;
        while (NextMouseEvent(drag)) {
          const int dx = MakeLocal(drag.where).x;
          if (dx < 1 && firstPos_ > 0) --firstPos_;
          if (dx > Size().x - 2) firstPos_ = std::min(firstPos_ + 1, static_cast<int>(data_.size()));
          // The view is shifted before PosAt reads it, so the selection grows to the character
          // just scrolled in.
          MoveCursor(PosAt(drag.where), true);
        }
      }
      SetCursor(curPos_ - firstPos_ + 1, 0);
      Invalidate();
      ClearEvent(event);
      break;
    }
    default:
      break;
  }
}

}  // namespace kovran::tui

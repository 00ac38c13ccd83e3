/*
 * Plays a prepared script of input and keeps the last screen shown, so the windowing layer can run
 * without a real terminal. The input methods append events or functions to script_, and Poll takes
 * them from the front in order. Show stores the buffer, which Row, Text, Screen and Shows then
 * read back as UTF-8.
 */
#include "platform/tui/virtual_terminal.h"

#include "platform/tui/text.h"

namespace kovran::tui {

VirtualTerminal::VirtualTerminal(int width, int height, bool color)
    : size_{width, height}, color_(color), shown_(width, height) {}

void VirtualTerminal::Push(const Event& event) { script_.emplace_back(event); }

void VirtualTerminal::Key(KeyCode key) {
  // Special keys and control characters carry no character, just the key code.
  const bool printable = key < kbSpecial && IsPrintable(static_cast<char32_t>(key));
  Push(Event::Key(key, printable ? static_cast<char32_t>(key) : 0));
}

void VirtualTerminal::Type(std::string_view text) {
  // Decoding first makes "ö" one key press instead of two. A "\r\n" gives two Enter keys.
  for (char32_t ch : Decode(text)) {
    if (ch == U'\r' || ch == U'\n')
      Key(kbEnter);
    else if (ch == U'\t')
      Key(kbTab);
    else if (ch == 0x1B)
      Key(kbEsc);
    else
      Key(ch);
  }
}

void VirtualTerminal::Paste(std::string_view text) {
  Event event;
  // The whole text travels in one event, with line breaks and tabs untouched, unlike Type.
  event.what = evPaste;
  event.text = std::string(text);
  Push(event);
}

void VirtualTerminal::MouseDown(int x, int y, bool doubleClick) {
  Push(Event::Mouse(evMouseDown, {x, y}, doubleClick));
}
void VirtualTerminal::MouseMove(int x, int y) { Push(Event::Mouse(evMouseMove, {x, y})); }
void VirtualTerminal::MouseUp(int x, int y) { Push(Event::Mouse(evMouseUp, {x, y})); }

void VirtualTerminal::Wheel(int x, int y, int notches) { Push(Event::Wheel({x, y}, notches)); }

void VirtualTerminal::Click(int x, int y, bool doubleClick) {
  MouseDown(x, y, doubleClick);
  MouseUp(x, y);
}

void VirtualTerminal::Resize(int width, int height) {
  // The size changes as a step of its own just before evResize, so Size() keeps the old value for
  // earlier events and has the new one when the event arrives.
  Then([this, width, height] { size_ = {width, height}; });
  Event event;
  event.what = evResize;
  Push(event);
}

void VirtualTerminal::Then(std::function<void()> step) { script_.emplace_back(std::move(step)); }

void VirtualTerminal::Show(const ScreenBuffer& buffer, Point cursor, bool cursorVisible) {
  shown_ = buffer;
  cursor_ = cursor;
  cursorVisible_ = cursorVisible;
  ++shows_;
}

bool VirtualTerminal::Poll(Event& event, bool wait) {
  while (!script_.empty()) {
    // Functions run when the caller is ready to wait. A poll without waiting stops at one and
    // leaves it queued, even if events follow it.
    if (!wait && std::holds_alternative<std::function<void()>>(script_.front())) return false;
    Step step = std::move(script_.front());
    // Removed before it runs, so a function may itself add to the script; its additions go to the
    // end.
    script_.pop_front();
    if (auto* e = std::get_if<Event>(&step)) {
      event = *e;
      return true;
    }
    std::get<std::function<void()>>(step)();
  }
  // Blocking would never end here because nothing else can supply input, so an exhausted script
  // throws.
  if (wait) throw OutOfEvents();
  return false;
}

std::string VirtualTerminal::Row(int y) const {
  std::string row;
  // Bounds come from the last buffer shown, not from size_, so after a resize they change with the
  // next Show.
  if (y < 0 || y >= shown_.Height()) return row;
  for (int x = 0; x < shown_.Width(); ++x) AppendUtf8(row, shown_.At(x, y).ch);
  return row;
}

std::string VirtualTerminal::Text(int x, int y, int length) const {
  std::string text;
  // Cells outside the buffer are skipped, so the result can be shorter than `length`.
  for (int i = 0; i < length; ++i)
    if (shown_.Contains({x + i, y})) AppendUtf8(text, shown_.At(x + i, y).ch);
  return text;
}

std::string VirtualTerminal::Screen() const {
  std::string screen;
  for (int y = 0; y < shown_.Height(); ++y) screen += Row(y) + "\n";
  return screen;
}

// Rows are joined by "\n", so a text that runs on into the next row is not found unless it
// contains that break.
bool VirtualTerminal::Shows(std::string_view text) const { return Screen().find(text) != std::string::npos; }

}  // namespace kovran::tui

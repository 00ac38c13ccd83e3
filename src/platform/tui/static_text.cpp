/*
 * Draws wrapped text and one-row labels, and decides when a key counts as a hot letter. StaticText
 * lays its text out afresh on each Draw, so SetText just stores the string and asks for a redraw.
 * A Label takes its hot letter from its text at construction and passes the focus to link_ when
 * IsHotKey or a click picks it.
 */
#include "platform/tui/static_text.h"

#include "platform/tui/group.h"
#include "platform/tui/text.h"

namespace kovran::tui {

bool IsHotKey(const Event& event, char32_t hot, const View& view) {
  if (event.what != evKeyDown || hot == 0) return false;
  const KeyCode key = event.key;
  // Alt must stand without Ctrl or Shift, and this route works whichever view has the focus. `hot`
  // must already be folded, as HotKeyOf returns it, because just the key's side is folded here.
  if ((key & kbAlt) && !(key & (kbCtrl | kbShift)) && BaseKey(key) < kbSpecial)
    return FoldCase(static_cast<char32_t>(BaseKey(key))) == hot;
  if (event.ch == 0 || FoldCase(event.ch) != hot) return false;
  const Group* owner = view.Owner();
  return view.Focused() || (owner != nullptr && owner->CurrentPhase() == Group::Phase::PostProcess);
}

StaticText::StaticText(const Rect& bounds, std::string text) : View(bounds), text_(std::move(text)) {}

void StaticText::SetText(std::string text) {
  text_ = std::move(text);
  Invalidate();
}

std::vector<StaticText::Line> StaticText::Layout(std::string_view text, int width) {
  std::vector<Line> lines;
  const std::u32string all = Decode(text);
  std::size_t start = 0;
  // A width of at least 1 makes each wrapping step remove something, so the inner loop ends.
  const auto w = static_cast<std::size_t>(width > 0 ? width : 1);
  while (start <= all.size()) {
    std::size_t end = all.find_first_of(U"\r\n", start);
    if (end == std::u32string::npos) end = all.size();
    std::u32string paragraph = all.substr(start, end - start);
    bool centred = false;
    if (!paragraph.empty() && paragraph.front() == 3) {
      centred = true;
      paragraph.erase(0, 1);
    }
    // Greedy wrapping: break at the last blank that fits, else in the middle of a word.
    while (paragraph.size() > w) {
      // The search starts at index w, not w - 1, so a blank just past a full row counts: "hello
      // world" at width 5 cuts at 5 and gives "hello" and "world". The blank itself is dropped.
      std::size_t cut = paragraph.rfind(U' ', w);
      std::size_t next = cut + 1;
      // A blank at index 0 would give an empty row, so it is treated like no blank at all.
      if (cut == std::u32string::npos || cut == 0) {
        cut = w;
        next = w;
      }
      lines.push_back({paragraph.substr(0, cut), centred});
      paragraph.erase(0, next);
    }
    lines.push_back({paragraph, centred});
    if (end >= all.size()) break;
    start = end + ((all[end] == U'\r' && end + 1 < all.size() && all[end + 1] == U'\n') ? 2 : 1);
    if (start == all.size()) break;  // a final break ends the text without an empty row
  }
  return lines;
}

void StaticText::Draw(Canvas& canvas) {
  const Attr attr = TextColor();
  canvas.Fill(Extent(), U' ', attr);
  const int w = Size().x;
  int y = 0;
  for (const Line& line : Layout(text_, w)) {
    if (y >= Size().y) break;
    const int x = line.centred ? (w - static_cast<int>(line.text.size())) / 2 : 0;
    canvas.Text(x, y++, line.text, attr, w);
  }
}

Label::Label(const Rect& bounds, std::string text, View* link)
    : StaticText(bounds, std::move(text)), link_(link), hot_(HotKeyOf(Text())) {
  // Lets the label see a plain letter after the focused view has left it, the phase IsHotKey tests
  // for.
  AddOptions(ofPostProcess);
}

void Label::Draw(Canvas& canvas) {
  const bool lit = link_ != nullptr && link_->Focused();
  const Attr normal = Color(lit ? Role::LabelSelected : Role::LabelNormal);
  canvas.Fill(Extent(), U' ', normal);
  canvas.HotText(1, 0, Text(), normal, Color(Role::LabelShortcut), Size().x - 1);
}

void Label::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (link_ == nullptr || !link_->CanFocus()) return;
  if (event.what == evMouseDown || IsHotKey(event, hot_, *this)) {
    link_->Focus();
    ClearEvent(event);
  }
}

}  // namespace kovran::tui

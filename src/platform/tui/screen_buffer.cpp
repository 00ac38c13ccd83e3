/*
 * Stores the screen as a row-by-row array of cells and lets views draw into it through clipped
 * canvases. A canvas shifts view coordinates by its origin and drops what lies outside its clip;
 * Sub narrows both for a nested part.
 */
#include "platform/tui/screen_buffer.h"

#include <algorithm>

#include "platform/tui/text.h"

namespace kovran::tui {

void ScreenBuffer::Resize(int width, int height) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  // The old contents are not kept: every cell becomes a blank with the default attribute.
  cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Cell{});
}

void ScreenBuffer::Fill(Cell cell) { std::fill(cells_.begin(), cells_.end(), cell); }

// Cutting the clip to the buffer here lets the drawing methods call At without another bounds
// check.
Canvas::Canvas(ScreenBuffer& buffer, Point origin, Rect clip)
    : buffer_(buffer), origin_(origin), clip_(clip.Intersect(Rect(0, 0, buffer.Width(), buffer.Height()))) {}

Canvas Canvas::Sub(const Rect& bounds) const {
  // With origin (10, 5), a part at (2, 1) begins at screen (12, 6). Intersecting the clips means a
  // part cannot draw outside its parent.
  const Rect screen = bounds.Moved(origin_.x, origin_.y);
  return Canvas(buffer_, screen.a, clip_.Intersect(screen));
}

void Canvas::Put(int x, int y, char32_t ch, Attr attr) {
  const Point p{origin_.x + x, origin_.y + y};
  if (clip_.Contains(p)) buffer_.At(p.x, p.y) = Cell{ch, attr};
}

void Canvas::SetAttr(int x, int y, Attr attr) {
  const Point p{origin_.x + x, origin_.y + y};
  if (clip_.Contains(p)) buffer_.At(p.x, p.y).attr = attr;
}

void Canvas::Fill(const Rect& area, char32_t ch, Attr attr) {
  const Rect r = area.Moved(origin_.x, origin_.y).Intersect(clip_);
  for (int y = r.a.y; y < r.b.y; ++y)
    for (int x = r.a.x; x < r.b.x; ++x) buffer_.At(x, y) = Cell{ch, attr};
}

int Canvas::Text(int x, int y, std::string_view utf8, Attr attr, int maxWidth) {
  return Text(x, y, std::u32string_view(Decode(utf8)), attr, maxWidth);
}

int Canvas::Text(int x, int y, std::u32string_view text, Attr attr, int maxWidth) {
  int used = 0;
  for (char32_t ch : text) {
    if (used >= maxWidth) break;
    Put(x + used, y, IsPrintable(ch) ? ch : U'?', attr);
    ++used;
  }
  return used;
}

int Canvas::HotText(int x, int y, std::string_view utf8, Attr normal, Attr hot, int maxWidth) {
  int used = 0;
  bool inHot = false;
  for (char32_t ch : Decode(utf8)) {
    // A marker takes no cell and does not count: "~J~a" uses 2 cells, with only the J hot.
    if (ch == U'~') {
      inHot = !inHot;
      continue;
    }
    if (used >= maxWidth) break;
    Put(x + used, y, IsPrintable(ch) ? ch : U'?', inHot ? hot : normal);
    ++used;
  }
  return used;
}

}  // namespace kovran::tui

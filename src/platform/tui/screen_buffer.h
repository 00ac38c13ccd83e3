// The screen as character cells with PC text attributes, and the canvas views draw on.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/tui/geometry.h"

namespace kovran::tui {

/// A text attribute: foreground colour in the low four bits, background in bits 4..6
/// (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey; the
/// foreground adds 8 for the bright colours).
using Attr = std::uint8_t;

struct Cell {
  char32_t ch = U' ';
  Attr attr = 0x07;

  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenBuffer {
 public:
  ScreenBuffer() = default;
  ScreenBuffer(int width, int height) { Resize(width, height); }

  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_; }
  /// Precondition: Contains({x, y}).
  Cell& At(int x, int y) { return cells_[Index(x, y)]; }
  const Cell& At(int x, int y) const { return cells_[Index(x, y)]; }
  void Fill(Cell cell);

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
};

/// Drawing in a view's own coordinates; everything outside the clip rectangle (the
/// view's visible part, in screen coordinates) is dropped.
class Canvas {
 public:
  Canvas(ScreenBuffer& buffer, Point origin, Rect clip);

  /// The canvas of a part of this one: `bounds` in this canvas's coordinates.
  Canvas Sub(const Rect& bounds) const;

  void Put(int x, int y, char32_t ch, Attr attr);
  /// Changes only the attribute of a cell (shadows).
  void SetAttr(int x, int y, Attr attr);
  void Fill(const Rect& area, char32_t ch, Attr attr);
  /// Writes a UTF-8 text from (x, y) on, at most maxWidth cells; returns the cells used.
  int Text(int x, int y, std::string_view utf8, Attr attr, int maxWidth = 1 << 20);
  int Text(int x, int y, std::u32string_view text, Attr attr, int maxWidth = 1 << 20);
  /// A text whose "~" markers switch between the normal and the hot attribute.
  int HotText(int x, int y, std::string_view utf8, Attr normal, Attr hot, int maxWidth = 1 << 20);

  Point Origin() const { return origin_; }
  const Rect& Clip() const { return clip_; }

 private:
  ScreenBuffer& buffer_;
  Point origin_;  // screen position of the canvas's (0, 0)
  Rect clip_;     // screen coordinates
};

}  // namespace kovran::tui

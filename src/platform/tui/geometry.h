// Points and rectangles of screen cells; a rectangle excludes its right and bottom edges.
#pragma once

#include <algorithm>

namespace kovran::tui {

struct Point {
  int x = 0;
  int y = 0;

  friend bool operator==(Point p, Point q) = default;
  friend Point operator+(Point p, Point q) { return {p.x + q.x, p.y + q.y}; }
  friend Point operator-(Point p, Point q) { return {p.x - q.x, p.y - q.y}; }
};

/// Columns a.x .. b.x-1 and rows a.y .. b.y-1, written (left, top, right, bottom).
struct Rect {
  Point a;
  Point b;

  Rect() = default;
  Rect(int left, int top, int right, int bottom) : a{left, top}, b{right, bottom} {}
  Rect(Point topLeft, Point bottomRight) : a(topLeft), b(bottomRight) {}

  int Width() const { return b.x - a.x; }
  int Height() const { return b.y - a.y; }
  Point Size() const { return {Width(), Height()}; }
  bool Empty() const { return a.x >= b.x || a.y >= b.y; }
  bool Contains(Point p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }

  Rect Intersect(const Rect& r) const {
    Rect i(std::max(a.x, r.a.x), std::max(a.y, r.a.y), std::min(b.x, r.b.x), std::min(b.y, r.b.y));
    if (i.Empty()) i.b = i.a;
    return i;
  }
  Rect Moved(int dx, int dy) const { return {a.x + dx, a.y + dy, b.x + dx, b.y + dy}; }
  /// Every side moved outwards by dx columns and dy rows (inwards when negative).
  Rect Grown(int dx, int dy) const { return {a.x - dx, a.y - dy, b.x + dx, b.y + dy}; }

  friend bool operator==(const Rect& r, const Rect& s) = default;
};

}  // namespace kovran::tui

/*
 * Builds closed outlines for circles, rectangles, obrounds, polygons and swept rectangles, then
 * turns, scales, shifts and measures them. An outline is a start point and a chain of segments
 * that store only their end, so each segment begins where the one before it stopped and their
 * order matters. The builders run counter-clockwise for positive sizes and finish on the start
 * point. Boxes come from walking the same chain, with arcs measured by their angles.
 */
#include "gerber/x_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kovran {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

void LineTo(Outline& area, double x, double y) { area.Segments.push_back({x, y, false, 0.0, 0.0, false}); }

void ArcTo(Outline& area, double x, double y, double cx, double cy, bool clockwise) {
  area.Segments.push_back({x, y, true, cx, cy, clockwise});
}

// Positive when the path O, A, B turns left, negative when it turns right, zero when the three are
// in line.
double Cross(TVec o, TVec a, TVec b) { return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X); }

}  // namespace

void XBox::Add(double x, double y) {
  XMin = std::min(XMin, x);
  XMax = std::max(XMax, x);
  YMin = std::min(YMin, y);
  YMax = std::max(YMax, y);
}

void XBox::Add(const XBox& box) {
  // An empty box's limits are no real corners, so they must not widen this one.
  if (box.Empty()) return;
  Add(box.XMin, box.YMin);
  Add(box.XMax, box.YMax);
}

XBox XBox::Moved(double dx, double dy) const {
  if (Empty()) return *this;
  return {XMin + dx, XMax + dx, YMin + dy, YMax + dy};
}

Outline CircleOutline(double cx, double cy, double d) {
  Outline area{cx + d / 2, cy, {}};
  // An arc that ends on its own start is a full turn; OutlineBox reads it so too.
  ArcTo(area, area.StartX, area.StartY, cx, cy, false);
  return area;
}

// Needs at least one point, as the first is read unchecked. The closing line is added here, so the
// caller must not repeat the first point.
Outline PolygonOutline(const std::vector<TVec>& points) {
  Outline area{points.front().X, points.front().Y, {}};
  for (std::size_t k = 1; k < points.size(); ++k) LineTo(area, points[k].X, points[k].Y);
  LineTo(area, area.StartX, area.StartY);
  return area;
}

Outline RectangleOutline(double cx, double cy, double w, double h) {
  const double x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2;
  return PolygonOutline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

Outline ObroundOutline(double cx, double cy, double w, double h) {
  if (w == h) return CircleOutline(cx, cy, w);
  Outline area;
  if (w > h) {
    // With w = 6 and h = 2, r is 1 and dx is 2: straight sides 4 long, joined by half circles
    // around x = cx ± 2.
    const double r = h / 2, dx = w / 2 - r;
    area.StartX = cx - dx;
    area.StartY = cy - r;
    LineTo(area, cx + dx, cy - r);
    ArcTo(area, cx + dx, cy + r, cx + dx, cy, false);
    LineTo(area, cx - dx, cy + r);
    ArcTo(area, cx - dx, cy - r, cx - dx, cy, false);
  } else {
    const double r = w / 2, dy = h / 2 - r;
    area.StartX = cx + r;
    area.StartY = cy - dy;
    LineTo(area, cx + r, cy + dy);
    ArcTo(area, cx - r, cy + dy, cx, cy + dy, false);
    LineTo(area, cx - r, cy - dy);
    ArcTo(area, cx + r, cy - dy, cx, cy - dy, false);
  }
  return area;
}

Outline RegularPolygonOutline(double cx, double cy, double d, int n, double degrees) {
  std::vector<TVec> points;
  for (int k = 0; k < n; ++k) {
    const double a = (degrees + 360.0 * k / n) * kDegree;
    points.push_back({cx + d / 2 * std::cos(a), cy + d / 2 * std::sin(a)});
  }
  return PolygonOutline(points);
}

// Andrew's monotone chain over the eight corners, counter-clockwise.
Outline SweptRectangle(TVec a, TVec b, double w, double h) {
  std::array<TVec, 8> corners;
  std::size_t n = 0;
  for (TVec p : {a, b})
    for (double sx : {-0.5, 0.5})
      for (double sy : {-0.5, 0.5}) corners[n++] = {p.X + sx * w, p.Y + sy * h};
  std::sort(corners.begin(), corners.end(),
            [](TVec p, TVec q) { return p.X < q.X || (p.X == q.X && p.Y < q.Y); });
  std::array<TVec, 16> hull;
  std::size_t k = 0;
  for (const TVec& p : corners) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // The upper chain starts at the last corner but one, since the last already ends the lower
  // chain; the limit k + 1 keeps the lower chain from being popped.
  for (std::size_t i = corners.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
    hull[k++] = corners[i];
  }
  Outline area{hull[0].X, hull[0].Y, {}};
  area.Segments.reserve(k - 1);
  // The last hull entry is the first corner again, so it is skipped and the closing line takes its
  // place.
  for (std::size_t i = 1; i < k - 1; ++i) LineTo(area, hull[i].X, hull[i].Y);
  LineTo(area, area.StartX, area.StartY);
  return area;
}

void RotateOutline(Outline& area, double degrees) {
  if (degrees == 0.0) return;
  const double a = degrees * kDegree;
  Rotate(area.StartX, area.StartY, a);
  for (OutlineSegment& s : area.Segments) {
    Rotate(s.X, s.Y, a);
    Rotate(s.CX, s.CY, a);
  }
}

Outline PlacedOutline(const Outline& area, double scale, double dx, double dy) {
  // One scale for both axes keeps arcs circular, so the direction flags stay valid.
  Outline placed{area.StartX * scale + dx, area.StartY * scale + dy, area.Segments};
  for (OutlineSegment& s : placed.Segments) {
    s.X = s.X * scale + dx;
    s.Y = s.Y * scale + dy;
    s.CX = s.CX * scale + dx;
    s.CY = s.CY * scale + dy;
  }
  return placed;
}

XBox OutlineBox(const Outline& area) {
  XBox box;
  box.Add(area.StartX, area.StartY);
  double x = area.StartX, y = area.StartY;
  for (const OutlineSegment& s : area.Segments) {
    box.Add(s.X, s.Y);
    if (s.Arc) {
      const double r = Hypot(x - s.CX, y - s.CY);
      double a0 = std::atan2(y - s.CY, x - s.CX);
      double a1 = std::atan2(s.Y - s.CY, s.X - s.CX);
      if (s.Clockwise) std::swap(a0, a1);
      // ArcBox needs rising angles: 170° to -170° becomes 170° to 190°, and equal ends become a
      // full turn.
      if (a1 <= a0 + 1e-12) a1 += 2 * std::numbers::pi;
      box.Add(ArcBox({s.CX, s.CY}, r, a0, a1));
    }
    x = s.X;
    y = s.Y;
  }
  return box;
}

XBox ArcBox(TVec c, double r, double a0, double a1) {
  XBox box;
  box.Add(c.X + r * std::cos(a0), c.Y + r * std::sin(a0));
  box.Add(c.X + r * std::cos(a1), c.Y + r * std::sin(a1));
  // The axis points the arc passes: every multiple of a quarter turn between its ends.
  const double quarter = std::numbers::pi / 2;
  for (double q = std::ceil(a0 / quarter) * quarter; q <= a1; q += quarter) {
    // The mask also wraps negative quarters: -90° gives -1, which becomes 3, the lowest point.
    const int k = static_cast<int>(std::lround(q / quarter)) & 3;
    box.Add(c.X + (k == 0 ? r : k == 2 ? -r : 0.0), c.Y + (k == 1 ? r : k == 3 ? -r : 0.0));
  }
  return box;
}

}  // namespace kovran

/*
 * Turns outlines of straight and arc segments into cairo sub-paths, and works out their signed
 * area, running direction and bounding box. A segment stores only its end, so each walk carries
 * the current point along and takes an arc's radius from that point and the centre. Sweep settles
 * an arc's direction and extent for both the path and the area, so the two agree.
 */
#include "pictures/outline_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kovran {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

/// The angle an arc sweeps from (X0, Y0) to its end: positive counter-clockwise, and a
/// whole turn when its end is its start.
double Sweep(double x0, double y0, const OutlineSegment& arc) {
  const double a0 = std::atan2(y0 - arc.CY, x0 - arc.CX);
  const double a1 = std::atan2(arc.Y - arc.CY, arc.X - arc.CX);
  const double radius = std::hypot(x0 - arc.CX, y0 - arc.CY);
  // Ends within a billionth of the radius (of 1 when it is smaller) count as equal; otherwise
  // rounding could turn a full circle into a sweep of almost nothing.
  const bool closed = std::hypot(arc.X - x0, arc.Y - y0) <= 1e-9 * std::max(radius, 1.0);
  if (arc.Clockwise) {
    // atan2 jumps at half a turn, so the plain difference can have the wrong sign; whole turns are
    // taken off until it is negative. Clockwise from -170° to 170° gives 340°, then -20°.
    double sweep = a1 - a0;
    while (sweep >= 0.0) sweep -= kTwoPi;
    return closed ? -kTwoPi : sweep;
  }
  double sweep = a1 - a0;
  while (sweep <= 0.0) sweep += kTwoPi;
  return closed ? kTwoPi : sweep;
}

}  // namespace

void AppendOutline(cairo_t* cr, const Outline& area, double dx, double dy) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, area.StartX + dx, area.StartY + dy);
  double x = area.StartX;
  double y = area.StartY;
  for (const OutlineSegment& segment : area.Segments) {
    if (!segment.Arc) {
      cairo_line_to(cr, segment.X + dx, segment.Y + dy);
    } else {
      const double radius = std::hypot(x - segment.CX, y - segment.CY);
      const double a0 = std::atan2(y - segment.CY, x - segment.CX);
      const double a1 = a0 + Sweep(x, y, segment);
      if (segment.Clockwise) {
        cairo_arc_negative(cr, segment.CX + dx, segment.CY + dy, radius, a0, a1);
      } else {
        cairo_arc(cr, segment.CX + dx, segment.CY + dy, radius, a0, a1);
      }
    }
    x = segment.X;
    y = segment.Y;
  }
  cairo_close_path(cr);
}

// The polygon through the segments' ends, and for every arc the circular segment between
// its chord and the arc.
double SignedArea(const Outline& area) {
  double twice = 0.0;
  double x = area.StartX;
  double y = area.StartY;
  for (const OutlineSegment& segment : area.Segments) {
    twice += x * segment.Y - segment.X * y;
    if (segment.Arc) {
      const double r = std::hypot(x - segment.CX, y - segment.CY);
      const double sweep = Sweep(x, y, segment);
      // Twice the piece between chord and arc, signed like the sweep. A full circle has no chord
      // term and adds 2πr², halved to πr² at the end.
      twice += r * r * (sweep - std::sin(sweep));
    }
    x = segment.X;
    y = segment.Y;
  }
  return twice / 2.0;
}

Outline Reversed(const Outline& area) {
  Outline reversed;
  reversed.StartX = area.StartX;
  reversed.StartY = area.StartY;
  // Segment i runs from the end of segment i - 1 (the start for i = 0) to its own end.
  for (std::size_t i = area.Segments.size(); i-- > 0;) {
    // The copy keeps the centre; only the end and the direction change.
    OutlineSegment segment = area.Segments[i];
    segment.X = i > 0 ? area.Segments[i - 1].X : area.StartX;
    segment.Y = i > 0 ? area.Segments[i - 1].Y : area.StartY;
    segment.Clockwise = !segment.Clockwise;
    reversed.Segments.push_back(segment);
  }
  // The reversed run starts where the last segment ended.
  if (!area.Segments.empty()) {
    reversed.StartX = area.Segments.back().X;
    reversed.StartY = area.Segments.back().Y;
  }
  return reversed;
}

Outline CounterClockwise(const Outline& area) { return SignedArea(area) < 0.0 ? Reversed(area) : area; }

OutlineBox CompositeBox(const CompositeShape& shape) {
  OutlineBox box;
  // An inside-out box, so that the first point taken sets all four sides; a shape without parts
  // leaves it so, and the default empty box is returned.
  box.X0 = box.Y0 = INFINITY;
  box.X1 = box.Y1 = -INFINITY;
  const auto take = [&box](double x0, double y0, double x1, double y1) {
    box.X0 = std::min(box.X0, x0), box.Y0 = std::min(box.Y0, y0);
    box.X1 = std::max(box.X1, x1), box.Y1 = std::max(box.Y1, y1);
  };
  for (const ShapePart& part : shape.Parts) {
    double x = part.Area.StartX;
    double y = part.Area.StartY;
    take(x, y, x, y);
    for (const OutlineSegment& segment : part.Area.Segments) {
      if (segment.Arc) {
        const double r = std::hypot(x - segment.CX, y - segment.CY);
        take(segment.CX - r, segment.CY - r, segment.CX + r, segment.CY + r);
      }
      x = segment.X;
      y = segment.Y;
      take(x, y, x, y);
    }
  }
  if (!(box.X0 <= box.X1 && box.Y0 <= box.Y1)) return {};
  return box;
}

}  // namespace kovran

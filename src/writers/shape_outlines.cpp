/*
 * Builds the picture of one flash as closed outlines around the origin. ShapeOutlines chooses the
 * geometry by shape code, the small builders return closed paths of lines and arcs, and each path
 * is stored as an exposed or unexposed part. The last segment of each path ends at the path's
 * start point. The order of the parts matters: an unexposed part takes away from the parts before
 * it, so a hole follows its pad and the target's cross follows the ring's inner disc. Nothing is
 * kept between calls.
 */
#include "writers/shape_outlines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "apertures/aperture.h"

namespace kovran {

namespace {

constexpr double kRadians = std::numbers::pi / 180.0;

OutlineSegment LineTo(double x, double y) { return {x, y, false, 0.0, 0.0, false}; }

OutlineSegment ArcTo(double x, double y, double cx, double cy, bool clockwise) {
  return {x, y, true, cx, cy, clockwise};
}

/// A closed polygon through the corners, in order.
Outline Polygon(std::initializer_list<std::pair<double, double>> corners) {
  // The list must not be empty, since its first corner is read unconditionally as the start. Four
  // corners give four segments: three to the remaining corners and one back to the start.
  Outline outline;
  outline.StartX = corners.begin()->first;
  outline.StartY = corners.begin()->second;
  for (auto it = corners.begin() + 1; it != corners.end(); ++it)
    outline.Segments.push_back(LineTo(it->first, it->second));
  outline.Segments.push_back(LineTo(outline.StartX, outline.StartY));
  return outline;
}

Outline Box(double width, double height) {
  const double w = width / 2.0;
  const double h = height / 2.0;
  // Counter-clockwise from the lower left: a box of 2 × 1 runs (-1, -0.5), (1, -0.5), (1, 0.5),
  // (-1, 0.5).
  return Polygon({{-w, -h}, {w, -h}, {w, h}, {-w, h}});
}

Outline Octagon(double size) {
  Outline outline;
  // The factor is 0.5 / cos 22.5°, which turns the size across the flats into the corner distance.
  // For size 2 the radius is about 1.082 and the first corner lies at about (1, 0.414), on the
  // right-hand flat.
  const double r = kOctagonCornerRadius * size;
  outline.StartX = r * std::cos(kOctagonFirstCorner * kRadians);
  outline.StartY = r * std::sin(kOctagonFirstCorner * kRadians);
  for (int k = 1; k <= 8; ++k) {
    const double a = (kOctagonFirstCorner + 45.0 * k) * kRadians;
    // The eighth corner is the first one again; taking its stored coordinates closes the path
    // exactly, where the cosine of 382.5° could differ in the last digits.
    outline.Segments.push_back(k == 8 ? LineTo(outline.StartX, outline.StartY)
                                      : LineTo(r * std::cos(a), r * std::sin(a)));
  }
  return outline;
}

// The oval of the prolog: semicircular ends on the shorter size, joined by straight sides
// (none when both sizes are equal: a disc).
Outline Oval(double width, double height) {
  // The sizes are overall sizes, so the centre line is shorter by one end radius on each side. An
  // oval of 3 × 1 becomes a line from (-1, 0) to (1, 0) of width 1.
  if (width >= height) {
    const double d = (width - height) / 2.0;
    const double r = height / 2.0;
    return RoundEndedLine(-d, 0.0, d, 0.0, 2.0 * r);
  }
  const double d = (height - width) / 2.0;
  return RoundEndedLine(0.0, -d, 0.0, d, width);
}

ShapePart Exposed(Outline area) { return {true, std::move(area)}; }

// The stroke of the ring is expressed as two discs. Size 2 gives a centre line of radius 0.95 and
// a half width of 0.05: an exposed disc of radius 1.0, then an unexposed one of 0.9.
void AddRing(CompositeShape& shape, double size) {
  const double r = kPadRingRadius * size;
  const double w = kPadRingLine * size / 2.0;
  shape.Parts.push_back(Exposed(Disc(0.0, 0.0, r + w)));
  if (r - w > 0.0) shape.Parts.push_back({false, Disc(0.0, 0.0, r - w)});
}

}  // namespace

Outline Disc(double cx, double cy, double radius) {
  Outline outline;
  outline.StartX = cx + radius;
  outline.StartY = cy;
  // An arc that ends where it starts stands for the full turn.
  outline.Segments.push_back(ArcTo(outline.StartX, outline.StartY, cx, cy, false));
  return outline;
}

Outline RoundEndedLine(double x1, double y1, double x2, double y2, double width) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::hypot(dx, dy);
  const double r = width / 2.0;
  // Leaves before the divisions by the length below; a line without length has no direction, and
  // its two round ends together are one disc.
  if (length < 1e-10) return Disc(x1, y1, r);
  // (nx, ny): the left normal of the line, r long.
  const double nx = -dy / length * r;
  const double ny = dx / length * r;
  Outline outline;
  outline.StartX = x1 - nx;
  outline.StartY = y1 - ny;
  // Runs counter-clockwise, starting on the right of the line. From (0, 0) to (2, 0) with width 1:
  // start (0, -0.5), line to (2, -0.5), half turn around (2, 0) to (2, 0.5), line to (0, 0.5),
  // half turn around (0, 0) back to the start.
  outline.Segments = {LineTo(x2 - nx, y2 - ny), ArcTo(x2 + nx, y2 + ny, x2, y2, false),
                      LineTo(x1 + nx, y1 + ny), ArcTo(x1 - nx, y1 - ny, x1, y1, false)};
  return outline;
}

// Counter-clockwise along the outer edge, round the end, back clockwise along the inner
// edge and round the start: the whole outline turns counter-clockwise.
Outline StrokedArc(double cx, double cy, double radius, double startAngle, double endAngle, double width,
                   bool roundEnds) {
  const double outer = radius + width / 2.0;
  const double inner = radius - width / 2.0;
  const auto at = [&](double r, double a) { return std::pair{cx + r * std::cos(a), cy + r * std::sin(a)}; };
  const auto [sx, sy] = at(outer, startAngle);
  const auto [ex, ey] = at(outer, endAngle);
  const auto [eix, eiy] = at(inner, endAngle);
  const auto [six, siy] = at(inner, startAngle);
  // The round ends are centred on the centre line of the stroke, halfway between its outer and
  // inner edge.
  const auto [ecx, ecy] = at(radius, endAngle);
  const auto [scx, scy] = at(radius, startAngle);
  Outline outline;
  outline.StartX = sx;
  outline.StartY = sy;
  outline.Segments.push_back(ArcTo(ex, ey, cx, cy, false));
  outline.Segments.push_back(roundEnds ? ArcTo(eix, eiy, ecx, ecy, false) : LineTo(eix, eiy));
  // An inner edge of no radius is the centre itself; past it the stroke would turn over.
  if (inner > 0.0) {
    outline.Segments.push_back(ArcTo(six, siy, cx, cy, true));
  } else {
    outline.Segments.push_back(LineTo(cx, cy));
  }
  outline.Segments.push_back(roundEnds ? ArcTo(sx, sy, scx, scy, false) : LineTo(sx, sy));
  return outline;
}

ShapePart PadHole(double diameter) { return {false, Disc(0.0, 0.0, diameter / 2.0)}; }

CompositeShape ShapeOutlines(std::int16_t shape, double size, double sizeY, double hole) {
  CompositeShape result;
  double smaller = size;  // the size the hole is compared with
  // Cleared for the ring, the target and the thermal, which ignore the hole diameter.
  bool holed = true;
  switch (static_cast<ApertureShape>(shape)) {
    case ApertureShape::Octagon:
      result.Name = "Octagon";
      result.Parts.push_back(Exposed(Octagon(size)));
      break;
    case ApertureShape::Square:
      result.Name = "Square";
      result.Parts.push_back(Exposed(Box(size, size)));
      break;
    case ApertureShape::Rectangle:
      result.Name = "Rectangle";
      result.Parts.push_back(Exposed(Box(size, sizeY)));
      smaller = std::min(size, sizeY);
      break;
    case ApertureShape::Oval:
      result.Name = "Oval";
      result.Parts.push_back(Exposed(Oval(size, sizeY)));
      smaller = std::min(size, sizeY);
      break;
    case ApertureShape::Isolation:
      result.Name = "Ring";
      AddRing(result, size);
      holed = false;
      break;
    case ApertureShape::Passer: {
      // The ring, then the cross over it: arms of 0.475 × Size, 0.0475 × Size wide.
      result.Name = "Target";
      AddRing(result, size);
      const double h = kPadRingRadius * size;
      // The arms are added after the ring's unexposed disc; placed before it they would be cut
      // away inside the ring.
      result.Parts.push_back(Exposed(RoundEndedLine(-h, 0.0, h, 0.0, 0.1 * h)));
      result.Parts.push_back(Exposed(RoundEndedLine(0.0, -h, 0.0, h, 0.1 * h)));
      holed = false;
      break;
    }
    case ApertureShape::Thermal:
      result.Name = "Thermal";
      // The table gives the ends of the centre line in degrees. The round ends reach about 3°
      // further, since half the line width is 0.025 × Size at a radius of 0.475 × Size.
      for (const auto& arc : kThermalArcs) {
        result.Parts.push_back(Exposed(StrokedArc(0.0, 0.0, kPadRingRadius * size, arc[0] * kRadians,
                                                  arc[1] * kRadians, kPadRingLine * size, true)));
      }
      holed = false;
      break;
    default:
      result.Name = "Round";
      result.Parts.push_back(Exposed(Disc(0.0, 0.0, size / 2.0)));
      break;
  }
  // The comparison is strict and uses the smaller size: a rectangle of 2 × 0.5 gets no hole of 0.5
  // or 0.6, but it gets one of 0.4.
  if (holed && hole > 0.0 && smaller > hole) result.Parts.push_back(PadHole(hole));
  return result;
}

}  // namespace kovran

// The geometry the writers share for extended Gerber shapes: an outline's arcs as
// angles and points, outlines as polygons, and the area of a shape's parts in order
// (exposed adds, unexposed takes away) as trapezoids between horizontal lines.
#pragma once

#include <vector>

#include "gerber/geometry.h"
#include "gerber/primitive_writer.h"

namespace kovran {

/// An outline arc from (FromX, FromY): the signed angle it sweeps (radians, positive
/// counter-clockwise, ±2π for a full circle), its radius and its start angle.
struct OutlineArc {
  double Radius = 0.0;
  double StartAngle = 0.0;
  double Sweep = 0.0;
};

/// The arc of Segment starting at From. The radius is the start's distance from the
/// centre; an arc whose end is its start is a full circle.
OutlineArc ArcOfSegment(TVec from, const OutlineSegment& segment);

/// The outline moved by (DX, DY).
Outline MovedOutline(const Outline& area, double dx, double dy);

/// The outline's corners in order (the start first, not repeated at the end), its arcs
/// replaced by chords that stay within Tolerance of the arc.
std::vector<TVec> OutlinePolygon(const Outline& area, double tolerance);

/// The part of the plane between two horizontal lines and two straight sides: bottom
/// Y0 from X0Left to X0Right, top Y1 from X1Left to X1Right (a side may shrink to a
/// point, making a triangle).
struct FillTrapezoid {
  double Y0 = 0.0;
  double X0Left = 0.0;
  double X0Right = 0.0;
  double Y1 = 0.0;
  double X1Left = 0.0;
  double X1Right = 0.0;
};

/// The area the parts cover in order, each inside by the non-zero winding rule: an
/// exposed part adds its inside, an unexposed one takes its inside away from what the
/// parts before it cover. Arcs become chords within Tolerance. The trapezoids do not
/// overlap; those that continue each other between the same two sides are one.
std::vector<FillTrapezoid> FillTrapezoids(const std::vector<ShapePart>& parts, double tolerance);

}  // namespace kovran

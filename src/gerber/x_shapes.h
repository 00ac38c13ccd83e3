// The outlines of extended Gerber objects: circles, polygons, rectangles, obrounds, the
// area a rectangle sweeps along a line, their turns and moves, and their bounding boxes.
#pragma once

#include <vector>

#include "gerber/geometry.h"
#include "gerber/primitive_writer.h"

namespace kovran {

/// A bounding box; empty until the first Add.
struct XBox {
  double XMin = 1e300;
  double XMax = -1e300;
  double YMin = 1e300;
  double YMax = -1e300;

  bool Empty() const { return XMin > XMax; }
  void Add(double x, double y);
  void Add(const XBox& box);
  /// The box moved by (DX, DY).
  XBox Moved(double dx, double dy) const;
};

/// A full circle of diameter D around (CX, CY).
Outline CircleOutline(double cx, double cy, double d);
/// The closed polygon through Points (at least three; the first is not repeated).
Outline PolygonOutline(const std::vector<TVec>& points);
/// A W × H rectangle centred on (CX, CY).
Outline RectangleOutline(double cx, double cy, double w, double h);
/// A W × H obround centred on (CX, CY): the shorter side's half circles at both ends.
Outline ObroundOutline(double cx, double cy, double w, double h);
/// A regular polygon of N vertices on the circle of diameter D, the first at Degrees.
Outline RegularPolygonOutline(double cx, double cy, double d, int n, double degrees);
/// The area a W × H rectangle centred on the line sweeps from A to B: the convex hull of
/// its two end positions.
Outline SweptRectangle(TVec a, TVec b, double w, double h);

/// Turns the outline counter-clockwise by Degrees about the origin.
void RotateOutline(Outline& area, double degrees);
/// The outline scaled by Scale about the origin, then moved by (DX, DY).
Outline PlacedOutline(const Outline& area, double scale, double dx, double dy);
/// The box of the outline, arcs by their extreme points.
XBox OutlineBox(const Outline& area);
/// The box of the arc around C from angle A0 counter-clockwise to A1 (radians).
XBox ArcBox(TVec c, double r, double a0, double a1);

}  // namespace kovran

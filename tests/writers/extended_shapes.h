// Outlines and composite shapes for the writers' tests of extended Gerber primitives.
#pragma once

#include <vector>

#include "gerber/primitive_writer.h"

namespace kovran::test {

/// An axis-parallel rectangle, counter-clockwise from its lower-left corner.
Outline RectangleOutline(double x0, double y0, double x1, double y1);
/// A full circle as one arc from its rightmost point.
Outline CircleOutline(double cx, double cy, double r, bool clockwise = false);
/// A square of side 2·Half around the origin with a round hole of radius Hole, as one
/// outline: the square counter-clockwise, a cut in to the hole along the X axis, the
/// hole clockwise and the cut back out.
Outline SquareWithHole(double half, double hole);

/// The outline scaled about the origin by Scale, then moved by (DX, DY): from mm to a
/// writer's output units.
Outline Placed(const Outline& area, double scale, double dx = 0.0, double dy = 0.0);
/// Every part scaled by Scale.
CompositeShape Scaled(const CompositeShape& shape, double scale);

/// Parts in order: exposed (true) or not, each with its outline.
CompositeShape Composite(short dCode, std::vector<ShapePart> parts);

}  // namespace kovran::test

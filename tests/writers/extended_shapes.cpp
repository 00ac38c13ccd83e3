/*
 * Builds closed outlines from a start point and segments that each begin where the last one ended,
 * the final one returning to the start. Scaling and moving work on copies, so one shape can serve
 * several tests, and a composite shape is scaled by placing each part's outline in turn.
 */
#include "extended_shapes.h"

#include <utility>

namespace kovran::test {

Outline RectangleOutline(double x0, double y0, double x1, double y1) {
  Outline area{x0, y0, {}};
  area.Segments = {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  return area;
}

Outline CircleOutline(double cx, double cy, double r, bool clockwise) {
  Outline area{cx + r, cy, {}};
  area.Segments = {{cx + r, cy, true, cx, cy, clockwise}};
  return area;
}

// The cut is walked once each way and encloses no area, so half 2 and hole 1 leave 16 - π. The
// hole must be smaller than half.
Outline SquareWithHole(double half, double hole) {
  Outline area{-half, -half, {}};
  area.Segments = {
      {half, -half},                      // bottom
      {half, 0.0},                        // right side up to the cut
      {hole, 0.0},                        // the cut in
      {hole, 0.0, true, 0.0, 0.0, true},  // the hole, clockwise
      {half, 0.0},                        // the cut out
      {half, half},                       // the rest of the right side
      {-half, half},                      // top
      {-half, -half},                     // left side
  };
  return area;
}

Outline Placed(const Outline& area, double scale, double dx, double dy) {
  Outline placed{area.StartX * scale + dx, area.StartY * scale + dy, area.Segments};
  for (OutlineSegment& segment : placed.Segments) {
    segment.X = segment.X * scale + dx;
    segment.Y = segment.Y * scale + dy;
    // Arc centres are absolute, so they take the offset as well as the scale; otherwise the radius
    // would change.
    segment.CX = segment.CX * scale + dx;
    segment.CY = segment.CY * scale + dy;
  }
  return placed;
}

CompositeShape Scaled(const CompositeShape& shape, double scale) {
  CompositeShape scaled = shape;
  for (ShapePart& part : scaled.Parts) part.Area = Placed(part.Area, scale);
  return scaled;
}

CompositeShape Composite(short dCode, std::vector<ShapePart> parts) {
  CompositeShape shape;
  shape.DCode = dCode;
  shape.Name = "TEST";
  shape.Parts = std::move(parts);
  return shape;
}

}  // namespace kovran::test

// Outlines as cairo paths: appended to a context's path, turned counter-clockwise,
// reversed, and their bounding box.
#pragma once

#include <cairo.h>

#include "gerber/primitive_writer.h"

namespace kovran {

/// A box in output units; empty while X0 > X1.
struct OutlineBox {
  double X0 = 1.0;
  double Y0 = 1.0;
  double X1 = 0.0;
  double Y1 = 0.0;
  bool Empty() const { return X0 > X1; }
};

/// Appends Area, moved by (DX, DY), as one closed sub-path of the context's path. An arc
/// whose end is its start is a full circle.
void AppendOutline(cairo_t* cr, const Outline& area, double dx, double dy);

/// The area the outline encloses, positive when it turns counter-clockwise.
double SignedArea(const Outline& area);
/// The same outline run the other way round.
Outline Reversed(const Outline& area);
/// The outline, reversed when it turns clockwise.
Outline CounterClockwise(const Outline& area);

/// The box around every part of the shape (arcs by their whole circles).
OutlineBox CompositeBox(const CompositeShape& shape);

}  // namespace kovran

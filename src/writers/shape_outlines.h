// ShapeOutlines: every aperture shape the PostScript page flashes, as the exposed and
// unexposed outlines of a CompositeShape with the prolog's own geometry.
#pragma once

#include <cstdint>

#include "gerber/primitive_writer.h"

namespace kovran {

/// The ring and thermal of the page: a circle of 0.475 × Size, stroked 0.05 × Size wide.
inline constexpr double kPadRingRadius = 0.475;
inline constexpr double kPadRingLine = 0.05;
/// The octagon's corners lie this far (times its size across the flats) from its centre,
/// the first at 22.5°: its flats are axis-parallel.
inline constexpr double kOctagonCornerRadius = 0.5411961;
inline constexpr double kOctagonFirstCorner = 22.5;  // degrees
/// The thermal's four quarter arcs leave gaps of 16° centred on the axes.
inline constexpr double kThermalArcs[4][2] = {{8, 82}, {98, 172}, {188, 262}, {278, 352}};  // degrees

/// The flash of aperture shape code `shape` (unknown codes flash round, as FlashShape
/// does) at the origin, sizes in output units as the flash primitives get them (SizeY
/// for rectangles and ovals). With `hole` > 0 a pad of round, square, octagonal,
/// rectangular or oval shape whose smaller size exceeds it gets its hole of that
/// diameter as a last, unexposed part. The page paints that hole in the background
/// colour over everything drawn before, so a writer that wants the page's picture paints
/// it rather than only cutting the pad.
CompositeShape ShapeOutlines(std::int16_t shape, double size, double sizeY, double hole);

/// The hole part alone: a disc of the diameter, centred on the origin, unexposed.
ShapePart PadHole(double diameter);
/// The outline of a stroked line with round ends (a stadium; a disc when it has no length).
Outline RoundEndedLine(double x1, double y1, double x2, double y2, double width);
/// The outline of a counter-clockwise arc around (CX, CY) from StartAngle to EndAngle
/// (radians) stroked with round ends (`roundEnds`) or square-cut ones.
Outline StrokedArc(double cx, double cy, double radius, double startAngle, double endAngle, double width,
                   bool roundEnds);
/// A full circle.
Outline Disc(double cx, double cy, double radius);

}  // namespace kovran

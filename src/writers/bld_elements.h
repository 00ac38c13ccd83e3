// The element records that each output primitive becomes in a BLD drawing.
#pragma once

#include <array>
#include <cstdint>

#include "writers/bld_record.h"

namespace kovran {

/// What every element of the moment shares: the length of one editor unit (mm) and
/// the editor layer (0..7). Every length is written as RealToInt(mm / EditorUnit):
/// rounded, and 32767 or −32767 beyond the 16-bit range, never wrapped.
struct BldPen {
  double EditorUnit = 0.0254;
  std::uint8_t Layer = 0;
};

/// Coordinates and sizes in mm, angles in radians.
TBldElement RoundFlashElement(const BldPen& pen, double x, double y, double size);
/// A round pad of diameter Size with a hole of diameter Hole.
TBldElement HoledRoundElement(const BldPen& pen, double x, double y, double size, double hole);
/// A round pad with a hole of 0.9 × Size.
TBldElement RingFlashElement(const BldPen& pen, double x, double y, double size);
TBldElement SquareFlashElement(const BldPen& pen, double x, double y, double size);
TBldElement OctagonFlashElement(const BldPen& pen, double x, double y, double size);
/// A rectangle of SizeX × SizeY centred on (X, Y), line flag 0.
TBldElement RectangleFlashElement(const BldPen& pen, double x, double y, double sizeX, double sizeY);
/// Width the smaller size, straight part the difference; turned by 90 when wider than high.
TBldElement OvalFlashElement(const BldPen& pen, double x, double y, double sizeX, double sizeY);
/// Four arcs of 74° around (X, Y) with gaps of 16° on the axes, radius 0.475 × Size,
/// 0.05 × Size wide.
std::array<TBldElement, 4> ThermalFlashElements(const BldPen& pen, double x, double y, double size);
/// The angles become whole degrees with 0 ≤ start ≤ 359 and start < end ≤ start + 360.
TBldElement ArcElement(const BldPen& pen, double cx, double cy, double radius, double startAngle,
                       double endAngle, double width);
/// A line of a square aperture that runs along an axis is the rectangle its stroke
/// covers (line flag 1); every other line is a track from (X1, Y1) to (X2, Y2).
TBldElement LineElement(const BldPen& pen, double x1, double y1, double x2, double y2, double width,
                        bool squareAperture);

}  // namespace kovran

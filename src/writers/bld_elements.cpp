// Primitives to BLD element records.
#include "writers/bld_elements.h"

#include <algorithm>
#include <cmath>

#include "gerber/geometry.h"

namespace kovran {

namespace {

// Turns drawing primitives given in millimetres and radians into element records in whole editor
// units. Each builder scales its lengths through Units, chooses the shape for the primitive and
// lets At add the position and the pen's layer. Nothing is kept between calls, so a result depends
// on the pen and the arguments alone. Each length is rounded on its own, so sums of stored lengths
// can differ by a unit from the rounded sum.
std::int16_t Units(const BldPen& pen, double mm) { return RealToInt(mm / pen.EditorUnit); }

TBldElement At(const BldPen& pen, double x, double y, BldShape shape) {
  return TBldElement{Units(pen, x), Units(pen, y), pen.Layer, shape};
}

std::int16_t Degrees(double radians) { return RealToInt(RadToDeg(radians)); }

// The radius is rounded once and used for both axes, so the arc stays circular.
BldArc Arc(const BldPen& pen, std::int16_t start, std::int16_t end, double radius, double width) {
  const std::int16_t r = Units(pen, radius);
  return BldArc{start, end, r, r, Units(pen, width)};
}

}  // namespace

TBldElement RoundFlashElement(const BldPen& pen, double x, double y, double size) {
  return At(pen, x, y, BldRoundPad{Units(pen, size), 0});
}

TBldElement HoledRoundElement(const BldPen& pen, double x, double y, double size, double hole) {
  return At(pen, x, y, BldRoundPad{Units(pen, size), Units(pen, hole)});
}

// At 0.0254 mm per unit, a size of 2.54 gives diameter 100 and hole 90, a band 5 units wide.
TBldElement RingFlashElement(const BldPen& pen, double x, double y, double size) {
  return At(pen, x, y, BldRoundPad{Units(pen, size), Units(pen, 0.9 * size)});
}

TBldElement SquareFlashElement(const BldPen& pen, double x, double y, double size) {
  return At(pen, x, y, BldSquarePad{Units(pen, size)});
}

TBldElement OctagonFlashElement(const BldPen& pen, double x, double y, double size) {
  return At(pen, x, y, BldOctagonPad{Units(pen, size)});
}

TBldElement RectangleFlashElement(const BldPen& pen, double x, double y, double sizeX, double sizeY) {
  // The record wants the lower-left corner, so half of each size is taken off the centre: centre 0
  // and width 2.54 at unit 0.0254 give X −50 and width 100.
  return At(pen, x - 0.5 * sizeX, y - 0.5 * sizeY, BldRectangle{false, Units(pen, sizeX), Units(pen, sizeY)});
}

TBldElement OvalFlashElement(const BldPen& pen, double x, double y, double sizeX, double sizeY) {
  // 5.08 × 2.54 at unit 0.0254 gives width 100, straight part 100, rotation 90. Equal sizes take
  // the second return, with a straight part of 0.
  if (sizeX > sizeY) return At(pen, x, y, BldOvalPad{Units(pen, sizeY), Units(pen, sizeX - sizeY), 90});
  return At(pen, x, y, BldOvalPad{Units(pen, sizeX), Units(pen, sizeY - sizeX), 0});
}

std::array<TBldElement, 4> ThermalFlashElements(const BldPen& pen, double x, double y, double size) {
  constexpr std::int16_t kAngles[4][2] = {{8, 82}, {98, 172}, {188, 262}, {278, 352}};
  std::array<TBldElement, 4> arcs;
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    // The radius is that of the centre line: with half the width added, 0.475 + 0.025, the outer
    // edge lies at half of size.
    arcs[i] = At(pen, x, y, Arc(pen, kAngles[i][0], kAngles[i][1], 0.475 * size, 0.05 * size));
  }
  return arcs;
}

TBldElement ArcElement(const BldPen& pen, double cx, double cy, double radius, double startAngle,
                       double endAngle, double width) {
  std::int16_t start = Degrees(startAngle);
  std::int16_t end = Degrees(endAngle);
  // Runs after the rounding, so the range rule holds for the whole degrees that are stored.
  NormaliseDegreePair(start, end);
  return At(pen, cx, cy, Arc(pen, start, end, radius, width));
}

TBldElement LineElement(const BldPen& pen, double x1, double y1, double x2, double y2, double width,
                        bool squareAperture) {
  const double dx = std::fabs(x2 - x1);
  const double dy = std::fabs(y2 - y1);
  // A stroke of no length passes both tests and becomes a square of side width.
  if (squareAperture && (dx < Eps || dy < Eps)) {
    // Taking the smaller ends makes the direction of drawing irrelevant, and the aperture reaches
    // half a width past each end. From (0, 0) to (2.54, 0) with width 0.508 at unit 0.0254, the
    // corner is (−10, −10) and the size 120 × 20.
    return At(pen, std::min(x1, x2) - 0.5 * width, std::min(y1, y2) - 0.5 * width,
              BldRectangle{true, Units(pen, dx + width), Units(pen, dy + width)});
  }
  return At(pen, x1, y1, BldLine{Units(pen, x2), Units(pen, y2), Units(pen, width)});
}

}  // namespace kovran

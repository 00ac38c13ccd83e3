/*
 * Default behaviour for writers: the pass, layer and aperture notifications do nothing, and the
 * target and cross are composed from primitives that each writer supplies. Those calls are
 * virtual, so a writer's own FlashRing, FlashCross or DrawLine also shapes the flashes built on
 * it.
 */
#include "gerber/primitive_writer.h"

#include "apertures/aperture.h"

namespace kovran {

void PrimitiveWriter::BeginPass() {}

void PrimitiveWriter::EndPass() {}

void PrimitiveWriter::SelectLayer(bool /*flash*/) {}

void PrimitiveWriter::SetSquareAperture(bool /*square*/) {}

void PrimitiveWriter::FlashTarget(double x, double y, double size) {
  FlashRing(x, y, size);
  FlashCross(x, y, size);
}

// The line width is taken from the half-length, not from Size: 0.1 × 0.475 × Size.
void PrimitiveWriter::FlashCross(double x, double y, double size) {
  // For size 2, h is 0.95 and w is 0.095, so each arm line is 1.9 long, centred on the flash
  // point.
  const double h = 0.475 * size;
  const double w = 0.1 * h;
  DrawLine(x - h, y, x + h, y, w);
  DrawLine(x, y - h, x, y + h, w);
}

void PrimitiveWriter::FlashShape(std::int16_t shape, double x, double y, double size, double sizeY) {
  // Only Rectangle and Oval pass sizeY on; for every other shape it is ignored.
  switch (static_cast<ApertureShape>(shape)) {
    case ApertureShape::Octagon:
      FlashOctagon(x, y, size);
      break;
    case ApertureShape::Square:
      FlashSquare(x, y, size);
      break;
    case ApertureShape::Rectangle:
      FlashRectangle(x, y, size, sizeY);
      break;
    case ApertureShape::Passer:
      FlashTarget(x, y, size);
      break;
    case ApertureShape::Isolation:
      FlashRing(x, y, size);
      break;
    case ApertureShape::Thermal:
      FlashThermal(x, y, size);
      break;
    case ApertureShape::Oval:
      FlashOval(x, y, size, sizeY);
      break;
    default:
      FlashRound(x, y, size);
      break;  // Round and every unknown code
  }
}

}  // namespace kovran

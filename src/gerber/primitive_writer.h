// PrimitiveWriter: the contract between the drawing pass and a writer, the output
// primitives with the layer and aperture calls around them and the begin and end of a
// pass; and FlashShape, the one dispatch from an aperture shape to its flash.
#pragma once

#include <cstdint>

namespace kovran {

/// What every writer implements. Coordinates are output units, sizes are aperture
/// millimetres in output units, angles are radians counter-clockwise from +X. The
/// drawing pass calls BeginPass, then per statement the layer, aperture and drawing
/// calls in statement order, then EndPass.
class PrimitiveWriter {
 public:
  virtual ~PrimitiveWriter() = default;

  /// Before the first statement of a drawing pass, and after its last. Base: nothing.
  virtual void BeginPass();
  virtual void EndPass();
  /// True before the flashes of a D03 or G55, false at a D01 and at the start of a
  /// drawing pass. Base: nothing.
  virtual void SelectLayer(bool flash);
  /// False at the start of a drawing pass, then the new SquareAperture after every
  /// aperture select (not when only flashes are drawn). Base: nothing.
  virtual void SetSquareAperture(bool square);

  virtual void DrawLine(double x1, double y1, double x2, double y2, double width) = 0;
  /// Counter-clockwise from StartAngle to EndAngle around (CX, CY), with
  /// 0 ≤ StartAngle < 2π and StartAngle < EndAngle ≤ StartAngle + 2π.
  virtual void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                       double width) = 0;
  /// Shape Passer. Base: FlashRing, then FlashCross.
  virtual void FlashTarget(double x, double y, double size);
  /// Base: a plus sign whose arms span 95 % of Size, drawn 4.75 % of Size wide.
  virtual void FlashCross(double x, double y, double size);
  virtual void FlashSquare(double x, double y, double size) = 0;
  /// Shape Round and every unknown shape code.
  virtual void FlashRound(double x, double y, double size) = 0;
  virtual void FlashOctagon(double x, double y, double size) = 0;
  /// Shape Isolation, and the ring of FlashTarget.
  virtual void FlashRing(double x, double y, double size) = 0;
  virtual void FlashThermal(double x, double y, double size) = 0;
  virtual void FlashRectangle(double x, double y, double sizeX, double sizeY) = 0;
  virtual void FlashOval(double x, double y, double sizeX, double sizeY) = 0;

  /// The flash of the aperture shape code at (X, Y): the dispatch by shape.
  void FlashShape(std::int16_t shape, double x, double y, double size, double sizeY);
};

}  // namespace kovran

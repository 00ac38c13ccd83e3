// PrimitiveWriter: the contract between the drawing pass and a writer, the output
// primitives with the layer and aperture calls around them and the begin and end of a
// pass; and FlashShape, the one dispatch from an aperture shape to its flash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovran {

/// One piece of an Outline: a straight line, or a circular arc around (CX, CY), from the
/// end of the piece before it to (X, Y). An arc whose end is its start is a full circle.
struct OutlineSegment {
  double X = 0.0;
  double Y = 0.0;
  bool Arc = false;
  double CX = 0.0;
  double CY = 0.0;
  bool Clockwise = false;
};

/// A closed outline from (StartX, StartY) through its segments; the last segment ends at
/// the start. Its inside is filled by the non-zero winding rule.
struct Outline {
  double StartX = 0.0;
  double StartY = 0.0;
  std::vector<OutlineSegment> Segments;
};

/// One part of a CompositeShape: an exposed part adds its inside to the shape, an
/// unexposed one takes its inside away from the parts before it (and only from them:
/// the film beneath the flash shows through, it is not cleared).
struct ShapePart {
  bool Exposed = true;
  Outline Area;
};

/// An aperture of an extended Gerber file that no other flash primitive draws exactly
/// (macro apertures, standard apertures with a hole, polygons): its parts in order,
/// relative to the flash point, in output units. One shape per D-code and pass: a writer
/// may keep what it made of it (a block, a procedure) by DCode.
struct CompositeShape {
  std::int16_t DCode = 0;
  std::string Name;  // the macro's name, or the standard aperture's letter
  std::vector<ShapePart> Parts;
};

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

  // Extended Gerber files only; a word-address file never calls these.
  /// Dark (false) at the start of every drawing pass, then at every polarity change:
  /// after Clear, every primitive paints the background (the film shows it), in order.
  virtual void SetPolarity(bool clear) = 0;
  /// A region: the outline filled, without a line width.
  virtual void FillRegion(const Outline& area) = 0;
  /// The flash of Shape with its origin at (X, Y).
  virtual void FlashComposite(double x, double y, const CompositeShape& shape) = 0;

  /// The flash of the aperture shape code at (X, Y): the dispatch by shape.
  void FlashShape(std::int16_t shape, double x, double y, double size, double sizeY);
};

}  // namespace kovran

// GbrDrawing: the extended Gerber writer's primitives as statements, drawn as the
// PostScript page draws them, for the converter's own stream and for the chunks a
// drawing pass draws on other threads.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "gerber/primitive_writer.h"
#include "writers/gbr_apertures.h"
#include "writers/gbr_stream.h"

namespace kovran {

/// Where a drawing takes the D-codes of its standard apertures from.
class GbrApertureSource {
 public:
  virtual ~GbrApertureSource() = default;
  /// The D-code of the standard aperture (sizes in steps); 0 when there is none.
  virtual int Standard(GbrTemplate kind, double a, double b = 0.0) = 0;
  /// The D-code of the macro aperture drawing the shape (GbrApertures::Composite); 0
  /// when there is none.
  virtual int Composite(const CompositeShape& shape) = 0;
};

/// How the page's picture lies in the file, the same for every primitive of a conversion.
struct GbrPlacement {
  bool Mirrored = false;   // X becomes MirrorSum − X
  bool Inverse = false;    // the artwork clears the dark box
  double MirrorSum = 0.0;  // steps
  double PageUnits = 1.0;  // the page's drawing units of one step
  int HoleUnits = 0;       // the page's pad hole diameter in its whole drawing units; 0: none
};

/// Lines of a square aperture (SetSquare) are drawn with it where they are
/// axis-parallel and as the page's lengthened, square-cut rectangle (a region) where
/// not; arcs of a square aperture are square-cut regions; rings are circles with a hole,
/// targets a ring and two lines, thermals four arcs. A pad hole is a flash of its own in
/// the background's polarity after its pad, so that it clears the tracks beneath as the
/// page's white hole does. A composite flash is a macro where that holds the shape
/// exactly or must cut the shape's own parts, otherwise regions with their true arcs.
class GbrDrawing : public PrimitiveWriter {
 public:
  GbrDrawing(GbrStatements& out, GbrApertureSource& apertures, const GbrPlacement& placement)
      : out_(out), apertures_(apertures), placement_(placement) {}

  /// The aperture in force is square.
  void SetSquare(bool square) { square_ = square; }
  /// The input's polarity: clear paints the background (as does the artwork of inverse
  /// output in dark).
  void SetPolarity(bool clear) override { clear_ = clear; }

  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
  void FlashSquare(double x, double y, double size) override;
  void FlashRound(double x, double y, double size) override;
  void FlashOctagon(double x, double y, double size) override;
  void FlashRing(double x, double y, double size) override;
  void FlashThermal(double x, double y, double size) override;
  void FlashRectangle(double x, double y, double sizeX, double sizeY) override;
  void FlashOval(double x, double y, double sizeX, double sizeY) override;
  void FillRegion(const Outline& area) override;
  void FlashComposite(double x, double y, const CompositeShape& shape) override;

  /// A point of the drawing in steps, mirrored when the output is.
  GbrPoint At(double x, double y) const;
  /// The artwork's polarity into the statements: clear for inverse output, dark
  /// otherwise, turned by SetPolarity(true).
  void ArtworkPolarity();
  /// The outline as a region of the polarity in force.
  void Region(const Outline& area);

 private:
  /// A width as the page strokes it: a line that comes out narrower than one drawing
  /// unit of the page is drawn with the page's default width.
  double StrokeWidth(double width) const;
  /// A straight segment drawn with aperture D, from wherever the current point is.
  void Segment(double x1, double y1, double x2, double y2, int dCode);
  /// The directions of an arc's ends from its centre, counter-clockwise from the start.
  struct ArcDirections {
    double CosStart = 1.0, SinStart = 0.0, CosEnd = 1.0, SinEnd = 0.0;
    bool Full = false;  // the whole circle
  };
  /// The directions of the thermal's four quarter arcs.
  static const std::array<ArcDirections, 4>& ThermalQuarters();
  /// The arc stroked with round ends (a circular aperture of the width).
  void StrokeArc(double cx, double cy, double radius, const ArcDirections& arc, double width);
  /// A flash of aperture D at (X, Y), then the pad's hole when the page gives it one
  /// (its smaller size, in the page's whole units, above the hole's).
  void Flash(double x, double y, int dCode, double smallerSize);

  GbrStatements& out_;
  GbrApertureSource& apertures_;
  GbrPlacement placement_;
  bool square_ = false;
  bool clear_ = false;
  struct ThermalSteps {
    double Size = -1.0;  // the thermal these are made for
    int DCode = 0;
    std::array<std::pair<GbrPoint, GbrPoint>, 4> Quarters;  // start and end from the centre
  } thermal_;
};

}  // namespace kovran

// CairoPainter: the output primitives painted onto a cairo context, tracks and pads told
// apart, clear polarity and pad holes in the colour of the film beneath.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <tuple>

#include "gerber/primitive_writer.h"

namespace kovran {

/// One colour of the painter: a pattern the owner keeps alive while the painter paints,
/// and the operator it is painted with (OVER for an opaque colour; CLEAR paints the
/// "colour" of an empty pixel on a surface whose alpha is the picture).
struct PaintSource {
  cairo_pattern_t* Pattern = nullptr;
  cairo_operator_t Operator = CAIRO_OPERATOR_OVER;
};

/// Tracks are everything drawn while SelectLayer said false (lines, arcs, regions), pads
/// everything flashed; the background is what clear polarity and the pad holes paint.
struct PaintSources {
  PaintSource Track;
  PaintSource Pad;
  PaintSource Background;
};

/// The sizes the page itself adds, in output units.
struct PaintRules {
  /// A line or arc of width 0 or less is drawn this wide.
  double ZeroLineWidth = 0.0;
  /// Round, square, octagonal, rectangular and oval pads larger than this (their smaller
  /// size) get a hole of this diameter, painted over everything before; 0: none.
  double HoleDiameter = 0.0;
};

/// Paints in output units through the context's transform, which the owner sets (and
/// its clip, antialiasing and tolerance); the painter keeps the context's state as it
/// found it between calls. Primitives of one colour and kind are collected into one path
/// and painted together (the same picture: every piece is turned counter-clockwise and
/// filled by the non-zero rule), so nothing is on the surface before Flush, EndPass or
/// the destructor. Lines of a square aperture are lengthened by half their width at each
/// end and cut square, as are the arcs after SetSquareAperture(true).
class CairoPainter : public PrimitiveWriter {
 public:
  CairoPainter(cairo_t* cr, PaintSources sources, PaintRules rules);
  ~CairoPainter() override;
  CairoPainter(const CairoPainter&) = delete;
  CairoPainter& operator=(const CairoPainter&) = delete;

  /// Paints what is collected.
  void Flush();

  void BeginPass() override;
  void EndPass() override;
  void SelectLayer(bool flash) override;
  void SetSquareAperture(bool square) override;

  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
  void FlashSquare(double x, double y, double size) override;
  void FlashRound(double x, double y, double size) override;
  void FlashOctagon(double x, double y, double size) override;
  void FlashRing(double x, double y, double size) override;
  void FlashThermal(double x, double y, double size) override;
  void FlashTarget(double x, double y, double size) override;
  void FlashRectangle(double x, double y, double sizeX, double sizeY) override;
  void FlashOval(double x, double y, double sizeX, double sizeY) override;

  void SetPolarity(bool clear) override;
  void FillRegion(const Outline& area) override;
  void FlashComposite(double x, double y, const CompositeShape& shape) override;

 private:
  enum class Role : std::uint8_t { Track, Pad, Background };
  /// What the collected path is painted as: filled, or stroked Width wide with
  /// round or square-cut ends.
  struct Batch {
    Role Colour = Role::Track;
    bool Stroke = false;
    double Width = 0.0;
    bool SquareEnds = false;
    bool operator==(const Batch&) const = default;
  };
  /// A standard flash at the origin: its parts, and whether it is a plain union of
  /// exposed parts (with the pad hole, when it has one, apart).
  struct StandardShape {
    CompositeShape Shape;
    bool Plain = false;
    bool Holed = false;
  };

  Role Colour() const;
  const PaintSource& SourceOf(Role role) const;
  /// Makes Batch the collected path's kind, painting what was collected for another.
  void Collect(const Batch& batch);
  /// Counts a piece added to the collected path; a long path is painted on the way.
  void Added();
  void Flash(std::int16_t shape, double x, double y, double size, double sizeY);
  const StandardShape& Standard(std::int16_t shape, double size, double sizeY);
  /// The parts of Shape at (X, Y) in order, an unexposed one taking away from the
  /// parts before it only, painted with Role.
  void PaintComposite(double x, double y, const CompositeShape& shape, Role role);

  cairo_t* cr_;
  PaintSources sources_;
  PaintRules rules_;
  Batch batch_;
  long pieces_ = 0;  // in the collected path
  bool flashLayer_ = false;
  bool squareEnds_ = false;
  bool clear_ = false;
  std::map<std::tuple<std::int16_t, double, double>, StandardShape> shapes_;
};

}  // namespace kovran

#include "pictures/cairo_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "apertures/aperture.h"
#include "pictures/outline_path.h"
#include "writers/shape_outlines.h"

namespace kovran {

namespace {

/// Pieces in one collected path: enough to paint few large paths, few enough that the
/// path's memory stays small however long a run of equal primitives is.
constexpr long kPiecesPerPath = 4096;
/// The most standard shapes kept (by shape code and sizes) before the store starts anew.
constexpr std::size_t kShapesKept = 512;

}  // namespace

CairoPainter::CairoPainter(cairo_t* cr, PaintSources sources, PaintRules rules)
    : cr_(cr), sources_(sources), rules_(rules) {}

CairoPainter::~CairoPainter() { Flush(); }

CairoPainter::Role CairoPainter::Colour() const {
  if (clear_) return Role::Background;
  return flashLayer_ ? Role::Pad : Role::Track;
}

const PaintSource& CairoPainter::SourceOf(Role role) const {
  switch (role) {
    case Role::Pad:
      return sources_.Pad;
    case Role::Background:
      return sources_.Background;
    default:
      return sources_.Track;
  }
}

void CairoPainter::Flush() {
  if (pieces_ == 0) return;
  pieces_ = 0;
  const PaintSource& source = SourceOf(batch_.Colour);
  cairo_save(cr_);
  cairo_set_source(cr_, source.Pattern);
  cairo_set_operator(cr_, source.Operator);
  if (batch_.Stroke) {
    cairo_set_line_width(cr_, batch_.Width);
    cairo_set_line_cap(cr_, batch_.SquareEnds ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr_);
  } else {
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
  }
  cairo_restore(cr_);
}

void CairoPainter::Collect(const Batch& batch) {
  if (pieces_ > 0 && batch == batch_) return;
  Flush();
  cairo_new_path(cr_);
  batch_ = batch;
}

void CairoPainter::Added() {
  if (++pieces_ >= kPiecesPerPath) Flush();
}

void CairoPainter::BeginPass() {
  flashLayer_ = false;
  squareEnds_ = false;
  clear_ = false;
}

void CairoPainter::EndPass() { Flush(); }

void CairoPainter::SelectLayer(bool flash) { flashLayer_ = flash; }

void CairoPainter::SetSquareAperture(bool square) { squareEnds_ = square; }

void CairoPainter::SetPolarity(bool clear) { clear_ = clear; }

// A line of a square aperture covers the square at both ends; one without length is the
// square itself.
void CairoPainter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  if (squareEnds_) {
    double dx = x2 - x1;
    double dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (length < 1e-10) return Flash(static_cast<std::int16_t>(ApertureShape::Square), x1, y1, width, width);
    const double f = width / 2.0 / length;
    dx *= f;
    dy *= f;
    x1 -= dx, y1 -= dy, x2 += dx, y2 += dy;
  }
  Collect({Colour(), true, width > 0.0 ? width : rules_.ZeroLineWidth, squareEnds_});
  cairo_move_to(cr_, x1, y1);
  cairo_line_to(cr_, x2, y2);
  Added();
}

void CairoPainter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                           double width) {
  Collect({Colour(), true, width > 0.0 ? width : rules_.ZeroLineWidth, squareEnds_});
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, cx, cy, radius, startAngle, endAngle);
  Added();
}

void CairoPainter::FlashSquare(double x, double y, double size) {
  Flash(static_cast<std::int16_t>(ApertureShape::Square), x, y, size, size);
}

void CairoPainter::FlashRound(double x, double y, double size) {
  Flash(static_cast<std::int16_t>(ApertureShape::Round), x, y, size, size);
}

void CairoPainter::FlashOctagon(double x, double y, double size) {
  Flash(static_cast<std::int16_t>(ApertureShape::Octagon), x, y, size, size);
}

void CairoPainter::FlashRing(double x, double y, double size) {
  Flash(static_cast<std::int16_t>(ApertureShape::Isolation), x, y, size, size);
}

void CairoPainter::FlashThermal(double x, double y, double size) {
  Flash(static_cast<std::int16_t>(ApertureShape::Thermal), x, y, size, size);
}

void CairoPainter::FlashTarget(double x, double y, double size) {
  Flash(static_cast<std::int16_t>(ApertureShape::Passer), x, y, size, size);
}

void CairoPainter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  Flash(static_cast<std::int16_t>(ApertureShape::Rectangle), x, y, sizeX, sizeY);
}

void CairoPainter::FlashOval(double x, double y, double sizeX, double sizeY) {
  Flash(static_cast<std::int16_t>(ApertureShape::Oval), x, y, sizeX, sizeY);
}

const CairoPainter::StandardShape& CairoPainter::Standard(std::int16_t shape, double size, double sizeY) {
  const auto key = std::make_tuple(shape, size, sizeY);
  auto found = shapes_.find(key);
  if (found != shapes_.end()) return found->second;
  if (shapes_.size() >= kShapesKept) shapes_.clear();
  StandardShape standard;
  standard.Shape = ShapeOutlines(shape, size, sizeY, rules_.HoleDiameter);
  std::vector<ShapePart>& parts = standard.Shape.Parts;
  // The hole, when the pad has one, is its last part; it is painted, not cut.
  standard.Holed =
      rules_.HoleDiameter > 0.0 && parts.size() > ShapeOutlines(shape, size, sizeY, 0.0).Parts.size();
  const auto pad = parts.end() - (standard.Holed ? 1 : 0);
  standard.Plain = std::all_of(parts.begin(), pad, [](const ShapePart& part) { return part.Exposed; });
  // Every piece of one path turns the same way, so that they add up under the non-zero rule.
  for (auto part = parts.begin(); standard.Plain && part != pad; ++part)
    part->Area = CounterClockwise(part->Area);
  return shapes_.emplace(key, std::move(standard)).first->second;
}

void CairoPainter::Flash(std::int16_t shape, double x, double y, double size, double sizeY) {
  const StandardShape& standard = Standard(shape, size, sizeY);
  const std::vector<ShapePart>& parts = standard.Shape.Parts;
  const Role colour = Colour();
  if (!standard.Plain) {
    Flush();
    PaintComposite(x, y, standard.Shape, colour);
  } else {
    Collect({colour, false, 0.0, false});
    for (std::size_t i = 0; i + (standard.Holed ? 1 : 0) < parts.size(); ++i) {
      AppendOutline(cr_, parts[i].Area, x, y);
      Added();
    }
  }
  if (!standard.Holed) return;
  // The hole shows the film beneath, over the traces too, as the page paints it.
  Collect({Role::Background, false, 0.0, false});
  AppendOutline(cr_, parts.back().Area, x, y);
  Added();
}

void CairoPainter::FillRegion(const Outline& area) {
  // A region may cross itself: filled by the non-zero rule on its own, never together
  // with pieces that turn the other way.
  Flush();
  Collect({Colour(), false, 0.0, false});
  AppendOutline(cr_, area, 0.0, 0.0);
  Added();
  Flush();
}

void CairoPainter::FlashComposite(double x, double y, const CompositeShape& shape) {
  Flush();
  PaintComposite(x, y, shape, Colour());
}

// From the last part to the first: an unexposed part keeps every part before it out of
// its inside (a clip of the shape's box without it), while the parts after it, painted
// already, stay. No group and no clearing operator, so vector surfaces draw it as paths.
void CairoPainter::PaintComposite(double x, double y, const CompositeShape& shape, Role role) {
  const OutlineBox box = CompositeBox(shape);
  if (box.Empty()) return;
  const PaintSource& source = SourceOf(role);
  cairo_save(cr_);
  cairo_set_source(cr_, source.Pattern);
  cairo_set_operator(cr_, source.Operator);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  for (auto part = shape.Parts.rbegin(); part != shape.Parts.rend(); ++part) {
    cairo_new_path(cr_);
    if (part->Exposed) {
      AppendOutline(cr_, part->Area, x, y);
      cairo_fill(cr_);
      continue;
    }
    // The box one way round, the part the other: the part's inside winds to zero.
    const double margin = 1.0 + 0.01 * std::max(box.X1 - box.X0, box.Y1 - box.Y0);
    cairo_rectangle(cr_, x + box.X0 - margin, y + box.Y0 - margin, box.X1 - box.X0 + 2.0 * margin,
                    box.Y1 - box.Y0 + 2.0 * margin);
    AppendOutline(cr_, Reversed(CounterClockwise(part->Area)), x, y);
    cairo_clip(cr_);
  }
  cairo_restore(cr_);
}

}  // namespace kovran

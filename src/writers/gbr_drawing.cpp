#include "writers/gbr_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "writers/shape_outlines.h"

namespace kovran {

namespace {

constexpr double kPageDefaultWidth = 2.0;  // drawing units of a line that comes without width

/// To the nearest step, half away from zero.
std::int64_t Steps(double v) { return static_cast<std::int64_t>(v < 0.0 ? v - 0.5 : v + 0.5); }

}  // namespace

GbrPoint GbrDrawing::At(double x, double y) const {
  return {Steps(placement_.Mirrored ? placement_.MirrorSum - x : x), Steps(y)};
}

double GbrDrawing::StrokeWidth(double width) const {
  if (width * placement_.PageUnits >= 0.5) return width;  // a whole drawing unit of the page or more
  return kPageDefaultWidth / placement_.PageUnits;
}

void GbrDrawing::ArtworkPolarity() { out_.Polarity(clear_ != placement_.Inverse); }

void GbrDrawing::Segment(double x1, double y1, double x2, double y2, int dCode) {
  GbrPoint a = At(x1, y1);
  GbrPoint b = At(x2, y2);
  if (out_.Current() == b && !(out_.Current() == a)) std::swap(a, b);
  ArtworkPolarity();
  out_.Select(dCode);
  out_.MoveTo(a);
  out_.LineTo(b);
}

void GbrDrawing::DrawLine(double x1, double y1, double x2, double y2, double width) {
  if (!square_) {
    Segment(x1, y1, x2, y2, apertures_.Standard(GbrTemplate::Circle, StrokeWidth(width)));
    return;
  }
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::hypot(dx, dy);
  if (length < 1e-10) {
    FlashSquare(x1, y1, width);
  } else if (dx == 0.0 || dy == 0.0) {
    // The square swept along an axis covers what the lengthened square-cut line does.
    const double w = StrokeWidth(width);
    Segment(x1, y1, x2, y2, apertures_.Standard(GbrTemplate::Rectangle, w, w));
  } else {
    // The page's square-cut stroke, lengthened by half the width at both ends.
    const double w = StrokeWidth(width) / 2.0;
    const double ux = dx / length * w;
    const double uy = dy / length * w;
    ArtworkPolarity();
    const GbrPoint first = At(x1 - ux + uy, y1 - uy - ux);
    out_.Region(true);
    out_.MoveTo(first);
    out_.LineTo(At(x2 + ux + uy, y2 + uy - ux));
    out_.LineTo(At(x2 + ux - uy, y2 + uy + ux));
    out_.LineTo(At(x1 - ux - uy, y1 - uy + ux));
    out_.LineTo(first);
    out_.Region(false);
  }
}

void GbrDrawing::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                         double width) {
  if (square_) {
    ArtworkPolarity();
    Region(StrokedArc(cx, cy, radius, startAngle, endAngle, StrokeWidth(width), false));
    return;
  }
  ArcDirections arc;
  ::sincos(startAngle, &arc.SinStart, &arc.CosStart);  // one call for both: arcs are frequent
  ::sincos(endAngle, &arc.SinEnd, &arc.CosEnd);
  arc.Full = endAngle - startAngle >= 2.0 * std::numbers::pi - 1e-9;
  StrokeArc(cx, cy, radius, arc, width);
}

void GbrDrawing::StrokeArc(double cx, double cy, double radius, const ArcDirections& arc, double width) {
  ArtworkPolarity();
  out_.Select(apertures_.Standard(GbrTemplate::Circle, StrokeWidth(width)));
  const GbrPoint centre = At(cx, cy);
  GbrPoint s = At(cx + radius * arc.CosStart, cy + radius * arc.SinStart);
  GbrPoint e = At(cx + radius * arc.CosEnd, cy + radius * arc.SinEnd);
  bool clockwise = placement_.Mirrored;  // counter-clockwise, unless the mirror turns it
  if (s == e && !arc.Full) {
    // Shorter than a step: the round-ended stroke is a dot.
    out_.MoveTo(s);
    out_.LineTo(s);
    return;
  }
  if (!arc.Full && out_.Current() == e && !(out_.Current() == s)) {
    std::swap(s, e);
    clockwise = !clockwise;
  }
  out_.MoveTo(s);
  out_.ArcTo(e, centre.X - s.X, centre.Y - s.Y, clockwise);
}

void GbrDrawing::Flash(double x, double y, int dCode, double smallerSize) {
  ArtworkPolarity();
  out_.Select(dCode);
  const GbrPoint at = At(x, y);
  out_.FlashAt(at);
  const int hole = placement_.HoleUnits;
  if (hole <= 0 || std::round(smallerSize * placement_.PageUnits) <= hole) return;
  // The page paints the hole in the background's colour over whatever lies beneath.
  out_.Polarity(!placement_.Inverse);
  out_.Select(apertures_.Standard(GbrTemplate::Circle, hole / placement_.PageUnits));
  out_.FlashAt(at);
}

void GbrDrawing::FlashSquare(double x, double y, double size) {
  Flash(x, y, apertures_.Standard(GbrTemplate::Rectangle, size, size), size);
}

void GbrDrawing::FlashRound(double x, double y, double size) {
  Flash(x, y, apertures_.Standard(GbrTemplate::Circle, size), size);
}

void GbrDrawing::FlashOctagon(double x, double y, double size) {
  Flash(x, y, apertures_.Standard(GbrTemplate::Octagon, 2.0 * kOctagonCornerRadius * size), size);
}

void GbrDrawing::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  Flash(x, y, apertures_.Standard(GbrTemplate::Rectangle, sizeX, sizeY), std::min(sizeX, sizeY));
}

void GbrDrawing::FlashOval(double x, double y, double sizeX, double sizeY) {
  Flash(x, y, apertures_.Standard(GbrTemplate::Obround, sizeX, sizeY), std::min(sizeX, sizeY));
}

// The page strokes the circle: a disc of its outer edge with the inside left open.
void GbrDrawing::FlashRing(double x, double y, double size) {
  const double diameter = 2.0 * kPadRingRadius * size;
  const double line = StrokeWidth(kPadRingLine * size);
  const double hole = diameter - line;
  const int dCode = hole > 0.0 ? apertures_.Standard(GbrTemplate::Ring, diameter + line, hole)
                               : apertures_.Standard(GbrTemplate::Circle, diameter + line);
  ArtworkPolarity();
  out_.Select(dCode);
  out_.FlashAt(At(x, y));
}

const std::array<GbrDrawing::ArcDirections, 4>& GbrDrawing::ThermalQuarters() {
  static const std::array<ArcDirections, 4> quarters = [] {
    std::array<ArcDirections, 4> result{};
    constexpr double kRadians = std::numbers::pi / 180.0;
    for (std::size_t i = 0; i < result.size(); ++i) {
      ::sincos(kThermalArcs[i][0] * kRadians, &result[i].SinStart, &result[i].CosStart);
      ::sincos(kThermalArcs[i][1] * kRadians, &result[i].SinEnd, &result[i].CosEnd);
    }
    return result;
  }();
  return quarters;
}

void GbrDrawing::FlashThermal(double x, double y, double size) {
  const double radius = kPadRingRadius * size;
  const GbrPoint centre = At(x, y);
  // A pad on the grid (every pad of a word-address file) takes the quarters' ends in
  // whole steps from the centre, made once per size: thermals are frequent on boards.
  if (std::floor(x) != x || std::floor(y) != y || radius < 100.0) {
    for (const ArcDirections& arc : ThermalQuarters()) StrokeArc(x, y, radius, arc, kPadRingLine * size);
    return;
  }
  if (size != thermal_.Size) {
    thermal_.Size = size;
    thermal_.DCode = apertures_.Standard(GbrTemplate::Circle, StrokeWidth(kPadRingLine * size));
    for (std::size_t i = 0; i < thermal_.Quarters.size(); ++i) {
      const ArcDirections& arc = ThermalQuarters()[i];
      const GbrPoint s = At(radius * arc.CosStart, radius * arc.SinStart);
      const GbrPoint e = At(radius * arc.CosEnd, radius * arc.SinEnd);
      const GbrPoint origin = At(0.0, 0.0);
      thermal_.Quarters[i] = {{s.X - origin.X, s.Y}, {e.X - origin.X, e.Y}};
    }
  }
  ArtworkPolarity();
  out_.Select(thermal_.DCode);
  for (const auto& [s, e] : thermal_.Quarters) {
    out_.MoveTo({centre.X + s.X, centre.Y + s.Y});
    out_.ArcTo({centre.X + e.X, centre.Y + e.Y}, -s.X, -s.Y, placement_.Mirrored);
  }
}

void GbrDrawing::FillRegion(const Outline& area) {
  ArtworkPolarity();
  Region(area);
}

void GbrDrawing::Region(const Outline& area) {
  out_.Region(true);
  out_.MoveTo(At(area.StartX, area.StartY));
  for (const OutlineSegment& s : area.Segments) {
    const GbrPoint p = At(s.X, s.Y);
    if (!s.Arc) {
      out_.LineTo(p);
      continue;
    }
    const GbrPoint c = At(s.CX, s.CY);
    const GbrPoint from = out_.Current();
    out_.ArcTo(p, c.X - from.X, c.Y - from.Y, s.Clockwise != placement_.Mirrored);
  }
  out_.Region(false);
}

// A macro where it holds the shape exactly, or where only it can cut the shape's own
// parts without what lies beneath; otherwise regions with their true arcs.
void GbrDrawing::FlashComposite(double x, double y, const CompositeShape& shape) {
  const bool exposed =
      std::all_of(shape.Parts.begin(), shape.Parts.end(), [](const ShapePart& part) { return part.Exposed; });
  if (exposed && !ExactAsMacro(shape)) {
    ArtworkPolarity();
    for (const ShapePart& part : shape.Parts) {
      Outline placedArea = part.Area;
      placedArea.StartX += x;
      placedArea.StartY += y;
      for (OutlineSegment& s : placedArea.Segments) {
        s.X += x;
        s.Y += y;
        s.CX += x;
        s.CY += y;
      }
      Region(placedArea);
    }
    return;
  }
  CompositeShape placed = shape;
  if (placement_.Mirrored) {
    for (ShapePart& part : placed.Parts) {
      Outline& o = part.Area;
      o.StartX = -o.StartX;
      for (OutlineSegment& s : o.Segments) {
        s.X = -s.X;
        s.CX = -s.CX;
        s.Clockwise = !s.Clockwise;
      }
    }
  }
  const int dCode = apertures_.Composite(placed);
  ArtworkPolarity();
  out_.Select(dCode);
  out_.FlashAt(At(x, y));
}

}  // namespace kovran

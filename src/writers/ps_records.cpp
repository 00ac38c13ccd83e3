#include "writers/ps_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "writers/outline_fill.h"

namespace kovran::ps_records {

namespace {

constexpr double kPadRadius = 0.475;  // ring and thermal radius per aperture size
constexpr double kPadLine = 0.05;     // their line width per aperture size
constexpr double kDegrees = 180.0 / std::numbers::pi;
// An arc closer than half a drawing unit to its chord, or of a radius below two units,
// is its chord at the output's resolution.
constexpr double kArcAsChord = 0.5;
constexpr double kSmallestArcRadius = 2.0;

}  // namespace

PsLine Line(double x1, double y1, double x2, double y2, double width, bool square) {
  return PsLine(square ? PsProc::LinSquare : PsProc::Lin, {x1, y1, x2, y2, width});
}

PsLine Arc(double cx, double cy, double radius, double startAngle, double endAngle, double width) {
  return PsLine(PsProc::Lcirc, {cx, cy, radius, startAngle * kDegrees, endAngle * kDegrees, width});
}

PsLine Square(double x, double y, double size) { return PsLine(PsProc::AQ, {x, y, size}); }

PsLine Round(double x, double y, double size) { return PsLine(PsProc::AR, {x, y, size}); }

PsLine Octagon(double x, double y, double size) { return PsLine(PsProc::AO, {x, y, size}); }

PsLine Ring(double x, double y, double size) {
  return PsLine(PsProc::Lcirc, {x, y, kPadRadius * size, 0, 360, kPadLine * size});
}

// Four quarter arcs with gaps of 16 degrees centred on the axes.
PsLine Thermal(double x, double y, double size) {
  return PsLine(PsProc::Thermal, {x, y, kPadRadius * size, kPadLine * size});
}

// fbox takes left, bottom, height, then width.
PsLine Rectangle(double x, double y, double sizeX, double sizeY) {
  return PsLine(PsProc::Fbox, {x - sizeX / 2.0, y - sizeY / 2.0, sizeY, sizeX});
}

PsLine Oval(double x, double y, double sizeX, double sizeY) {
  return PsLine(PsProc::OV, {x, y, sizeX, sizeY});
}

PsLine LineCap(bool square) { return PsLine(square ? PsProc::Slc0 : PsProc::Slc1, {}); }

PsLine Polarity(bool clear) { return PsLine(PsProc::Pol, {clear ? 1.0 : 0.0}); }

// The procedures take integers only: an arc goes to its end point around its centre,
// its angles are taken from the points by the prolog. An arc of more than a half turn
// goes in two halves, so that points rounded to whole units never change which way it
// runs or make a full circle of a short arc.
void OutlinePath(const Outline& area, const std::function<void(const PsLine&)>& put) {
  TVec at{area.StartX, area.StartY};
  put({PsProc::Um, {at.X, at.Y}});
  for (const OutlineSegment& segment : area.Segments) {
    const TVec end{segment.X, segment.Y};
    if (!segment.Arc) {
      put({PsProc::Ul, {end.X, end.Y}});
      at = end;
      continue;
    }
    const OutlineArc arc = ArcOfSegment(at, segment);
    const PsProc proc = arc.Sweep < 0.0 ? PsProc::Ubr : PsProc::Ubl;
    const double halves = std::fabs(arc.Sweep) > std::numbers::pi ? 2 : 1;
    const double piece = arc.Sweep / halves;
    const double endRadius = std::hypot(end.X - segment.CX, end.Y - segment.CY);
    if (std::min(arc.Radius, endRadius) < kSmallestArcRadius ||
        arc.Radius * (1.0 - std::cos(piece / 2.0)) < kArcAsChord) {
      put({PsProc::Ul, {end.X, end.Y}});
      at = end;
      continue;
    }
    if (halves == 2) {
      const double middle = arc.StartAngle + piece;
      const double r = (arc.Radius + endRadius) / 2.0;
      put({proc,
           {segment.CX, segment.CY, segment.CX + r * std::cos(middle), segment.CY + r * std::sin(middle)}});
    }
    put({proc, {segment.CX, segment.CY, end.X, end.Y}});
    at = end;
  }
}

void Region(const Outline& area, const std::function<void(const PsLine&)>& put) {
  OutlinePath(area, put);
  put({PsProc::Uf, {}});
}

// Each exposed part is painted with the insides of the unexposed parts after it
// clipped away, so an unexposed part takes away only from the parts before it and
// what was drawn beneath the flash shows through.
void CompositeDefinition(const CompositeShape& shape, const std::function<void(const PsLine&)>& put) {
  put({PsProc::DefineComposite, {static_cast<double>(shape.DCode)}});
  put({PsProc::Ka, {}});
  for (std::size_t i = 0; i < shape.Parts.size(); ++i) {
    if (!shape.Parts[i].Exposed) continue;
    bool clipped = false;
    for (std::size_t j = i + 1; j < shape.Parts.size(); ++j) {
      if (shape.Parts[j].Exposed) continue;
      if (!clipped) put({PsProc::Gs, {}});
      clipped = true;
      OutlinePath(shape.Parts[j].Area, put);
      put({PsProc::Ua, {}});
    }
    OutlinePath(shape.Parts[i].Area, put);
    put({PsProc::Uf, {}});
    if (clipped) put({PsProc::Gr, {}});
  }
  put({PsProc::Ke, {}});
  put({PsProc::EndDefinition, {}});
}

PsLine CompositeFlash(double x, double y, std::int16_t dCode) {
  return PsLine(PsProc::CallComposite, {x, y, static_cast<double>(dCode)});
}

}  // namespace kovran::ps_records

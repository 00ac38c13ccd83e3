// The PostScript writer's primitives of extended Gerber files: polarity, regions and
// composite apertures as outline paths of the prolog's procedures.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "writers/outline_fill.h"
#include "writers/ps_converter.h"
#include "writers/ps_lines.h"

namespace kovran {

namespace {

// An arc closer than half a drawing unit to its chord, or of a radius below two units,
// is its chord at the output's resolution.
constexpr double kArcAsChord = 0.5;
constexpr double kSmallestArcRadius = 2.0;

}  // namespace

void TPsConverter::SetPolarity(bool clear) {
  if (aborted_ || clear == clear_) return;
  Emit({PsProc::Pol, {clear ? 1.0 : 0.0}});
  clear_ = clear;
}

// The procedures take integers only: an arc goes to its end point around its centre,
// its angles are taken from the points by the prolog. An arc of more than a half turn
// goes in two halves, so that points rounded to whole units never change which way it
// runs or make a full circle of a short arc.
void TPsConverter::EmitOutline(const Outline& area) {
  TVec at{area.StartX, area.StartY};
  Emit({PsProc::Um, {at.X, at.Y}});
  for (const OutlineSegment& segment : area.Segments) {
    const TVec end{segment.X, segment.Y};
    if (!segment.Arc) {
      Emit({PsProc::Ul, {end.X, end.Y}});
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
      Emit({PsProc::Ul, {end.X, end.Y}});
      at = end;
      continue;
    }
    if (halves == 2) {
      const double middle = arc.StartAngle + piece;
      const double r = (arc.Radius + endRadius) / 2.0;
      Emit({proc,
            {segment.CX, segment.CY, segment.CX + r * std::cos(middle), segment.CY + r * std::sin(middle)}});
    }
    Emit({proc, {segment.CX, segment.CY, end.X, end.Y}});
    at = end;
  }
}

void TPsConverter::FillRegion(const Outline& area) {
  if (aborted_) return;
  EmitOutline(area);
  Emit({PsProc::Uf, {}});
}

// Each exposed part is painted with the insides of the unexposed parts after it
// clipped away, so an unexposed part takes away only from the parts before it and
// what was drawn beneath the flash shows through.
void TPsConverter::DefineComposite(const CompositeShape& shape) {
  Emit({PsProc::DefineComposite, {static_cast<double>(shape.DCode)}});
  Emit({PsProc::Ka, {}});
  for (std::size_t i = 0; i < shape.Parts.size(); ++i) {
    if (!shape.Parts[i].Exposed) continue;
    bool clipped = false;
    for (std::size_t j = i + 1; j < shape.Parts.size(); ++j) {
      if (shape.Parts[j].Exposed) continue;
      if (!clipped) Emit({PsProc::Gs, {}});
      clipped = true;
      EmitOutline(shape.Parts[j].Area);
      Emit({PsProc::Ua, {}});
    }
    EmitOutline(shape.Parts[i].Area);
    Emit({PsProc::Uf, {}});
    if (clipped) Emit({PsProc::Gr, {}});
  }
  Emit({PsProc::Ke, {}});
  Emit({PsProc::EndDefinition, {}});
}

void TPsConverter::FlashComposite(double x, double y, const CompositeShape& shape) {
  if (aborted_) return;
  if (composites_.insert(shape.DCode).second) DefineComposite(shape);
  Emit({PsProc::CallComposite, {x, y, static_cast<double>(shape.DCode)}});
}

}  // namespace kovran

// The BLD writer's primitives of extended Gerber files: what the editor's record kinds
// can hold of regions and composite apertures, and a word of what they cannot.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "ui/progress_window.h"
#include "writers/bld_converter.h"
#include "writers/outline_fill.h"

namespace kovran {

namespace {

constexpr std::uint8_t kLeftOutFill = 1;
constexpr std::uint8_t kLeftOutClear = 2;
constexpr std::uint8_t kLeftOutCut = 4;
constexpr double kSame = 1e-9;

bool Near(double a, double b) { return std::fabs(a - b) <= kSame * std::max(1.0, std::fabs(a)); }

/// A full circle: its centre and radius.
struct Circle {
  double CX = 0.0;
  double CY = 0.0;
  double R = 0.0;
};

std::optional<Circle> CircleOf(const Outline& area) {
  if (area.Segments.size() != 1 || !area.Segments[0].Arc) return std::nullopt;
  const OutlineSegment& s = area.Segments[0];
  if (!Near(s.X, area.StartX) || !Near(s.Y, area.StartY)) return std::nullopt;
  return Circle{s.CX, s.CY, std::hypot(area.StartX - s.CX, area.StartY - s.CY)};
}

/// An axis-parallel rectangle: its corners, each straight side along an axis.
struct Box {
  double X0 = 0.0, Y0 = 0.0, X1 = 0.0, Y1 = 0.0;
};

std::optional<Box> BoxOf(const Outline& area) {
  if (area.Segments.size() != 4) return std::nullopt;
  Box box{area.StartX, area.StartY, area.StartX, area.StartY};
  double x = area.StartX, y = area.StartY;
  for (const OutlineSegment& s : area.Segments) {
    if (s.Arc || !(Near(s.X, x) != Near(s.Y, y))) return std::nullopt;  // along exactly one axis
    x = s.X;
    y = s.Y;
    box = {std::min(box.X0, x), std::min(box.Y0, y), std::max(box.X1, x), std::max(box.Y1, y)};
  }
  if (!Near(x, area.StartX) || !Near(y, area.StartY)) return std::nullopt;
  return box;
}

}  // namespace

void TBldConverter::Write(const TBldElement& element) {
  if (clear_) {
    leftOut_ |= kLeftOutClear;
    return;
  }
  WriteRecord(element.Encode());
}

void TBldConverter::SetPolarity(bool clear) { clear_ = clear; }

// An arc record runs counter-clockwise, so a clockwise arc goes from its end.
void TBldConverter::WriteOutline(const Outline& area, double dx, double dy) {
  double x = area.StartX, y = area.StartY;
  for (const OutlineSegment& s : area.Segments) {
    if (s.Arc) {
      const OutlineArc arc = ArcOfSegment({x, y}, s);
      const double from = arc.Sweep < 0.0 ? arc.StartAngle + arc.Sweep : arc.StartAngle;
      Write(ArcElement(pen_, s.CX + dx, s.CY + dy, arc.Radius, from, from + std::fabs(arc.Sweep), 0.0));
    } else {
      Write(LineElement(pen_, x + dx, y + dy, s.X + dx, s.Y + dy, 0.0, false));
    }
    x = s.X;
    y = s.Y;
  }
}

void TBldConverter::FillRegion(const Outline& area) {
  if (aborted_) return;
  WriteOutline(area, 0.0, 0.0);
  if (!clear_) leftOut_ |= kLeftOutFill;
}

void TBldConverter::FlashComposite(double x, double y, const CompositeShape& shape) {
  if (aborted_) return;
  const std::vector<ShapePart>& parts = shape.Parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Outline& area = parts[i].Area;
    if (!parts[i].Exposed) {
      if (!clear_) leftOut_ |= kLeftOutCut;
      continue;
    }
    if (const std::optional<Circle> pad = CircleOf(area)) {
      // A round hole right after the pad, around its centre, is the pad's own hole.
      double hole = 0.0;
      if (i + 1 < parts.size() && !parts[i + 1].Exposed) {
        const std::optional<Circle> inner = CircleOf(parts[i + 1].Area);
        if (inner && Near(inner->CX, pad->CX) && Near(inner->CY, pad->CY) && inner->R < pad->R) {
          hole = 2.0 * inner->R;
          ++i;
        }
      }
      Write(HoledRoundElement(pen_, x + pad->CX, y + pad->CY, 2.0 * pad->R, hole));
    } else if (const std::optional<Box> box = BoxOf(area)) {
      Write(RectangleFlashElement(pen_, x + (box->X0 + box->X1) / 2.0, y + (box->Y0 + box->Y1) / 2.0,
                                  box->X1 - box->X0, box->Y1 - box->Y0));
    } else {
      WriteOutline(area, x, y);
      if (!clear_) leftOut_ |= kLeftOutFill;
    }
  }
}

void TBldConverter::EndPass() {
  clear_ = false;
  if (leftOut_ == 0) return;
  std::string items;
  const auto add = [&](std::uint8_t bit, std::string_view item) {
    if ((leftOut_ & bit) == 0) return;
    if (!items.empty()) items += ", ";
    items += item;
  };
  add(kLeftOutFill, "Füllungen");
  add(kLeftOutClear, "klare Polarität");
  add(kLeftOutCut, "Aussparungen");
  Status(9, "Weggelassen: " + items);
}

}  // namespace kovran

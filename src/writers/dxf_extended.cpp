// The DXF writer's primitives of extended Gerber files: regions as closed polylines
// filled with SOLIDs, composite apertures as blocks, clear polarity left out.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "ui/progress_window.h"
#include "writers/dxf_converter.h"
#include "writers/dxf_format.h"
#include "writers/outline_fill.h"

namespace kovran {

namespace {

constexpr std::uint16_t kBlockFlags = 64;
// The chords that fill an arc's inside stay within 2.5 µm of it.
constexpr double kFillTolerance = 0.0025;
constexpr std::string_view kClearLeftOut = "Weggelassen: klare Polarität";

/// A vertex of a polyline and the bulge of the piece from it to the next vertex.
struct BulgeVertex {
  TVec At;
  double Bulge = 0.0;
};

// A bulge is the tangent of a quarter of the arc's angle: an arc of more than half a
// turn, and a full circle, goes in two halves.
std::vector<BulgeVertex> OutlineVertices(const Outline& area) {
  std::vector<BulgeVertex> vertices{{{area.StartX, area.StartY}, 0.0}};
  TVec at{area.StartX, area.StartY};
  for (const OutlineSegment& segment : area.Segments) {
    const TVec end{segment.X, segment.Y};
    if (segment.Arc) {
      const OutlineArc arc = ArcOfSegment(at, segment);
      const int halves = std::fabs(arc.Sweep) > std::numbers::pi ? 2 : 1;
      const double piece = arc.Sweep / halves;
      const double bulge = std::tan(piece / 4.0);
      vertices.back().Bulge = bulge;
      if (halves == 2) {
        const double r = (arc.Radius + std::hypot(end.X - segment.CX, end.Y - segment.CY)) / 2.0;
        const double middle = arc.StartAngle + piece;
        vertices.push_back({{segment.CX + r * std::cos(middle), segment.CY + r * std::sin(middle)}, bulge});
      }
    }
    vertices.push_back({end, 0.0});
    at = end;
  }
  // The closed polyline's last piece runs back to the first vertex.
  if (vertices.size() > 1 && vertices.back().At.X == area.StartX && vertices.back().At.Y == area.StartY)
    vertices.pop_back();
  return vertices;
}

std::string CompositeBlockName(const CompositeShape& shape) { return "D" + std::to_string(shape.DCode); }

/// Whether no unexposed part follows part I: its outline is then an edge of the shape.
bool Uncut(const std::vector<ShapePart>& parts, std::size_t i) {
  for (std::size_t j = i + 1; j < parts.size(); ++j)
    if (!parts[j].Exposed) return false;
  return true;
}

}  // namespace

void TDxfConverter::HoldEntity(std::string_view bytes) {
  if (heldEntities_.Append(bytes)) return;
  heldEntities_.Clear();
  ReportOutOfMemory();
}

bool TDxfConverter::DroppingClear() {
  if (!clear_ || writingBlock_) return false;
  if (!clearShown_) Window().WriteText(2, 9, 1, kClearLeftOut);
  clearShown_ = true;
  return true;
}

void TDxfConverter::WriteHeldEntities() {
  if (!holdEntities_) return;
  holdEntities_ = false;
  DxfText("  0\r\nENDSEC");
  DxfText("  0\r\nSECTION\r\n  2\r\nENTITIES");
  if (!aborted_ && !heldEntities_.Emit([&](std::string_view bytes) { PutEntityBytes(bytes); }))
    ReportOutOfMemory();
  heldEntities_.Clear();
}

// The track so far belongs to the polarity before the change.
void TDxfConverter::SetPolarity(bool clear) {
  if (clear == clear_) return;
  FlushTrack();
  clear_ = clear;
}

void TDxfConverter::DxfOutline(const Outline& area) {
  entities_.Polyline(true);
  for (const BulgeVertex& vertex : OutlineVertices(area)) {
    entities_.Vertex(vertex.At.X, vertex.At.Y);
    if (vertex.Bulge != 0.0) entities_.Bulge(vertex.Bulge);
  }
  entities_.SeqEnd();
}

// A SOLID's corners go 1, 2, 4, 3 around it: bottom left, bottom right, top left, top
// right.
void TDxfConverter::DxfFill(const std::vector<ShapePart>& parts) {
  for (const FillTrapezoid& t : FillTrapezoids(parts, kFillTolerance)) {
    DxfLines& lines = entities_.Lines();
    lines.Clear();
    lines.Text("  0\r\nSOLID\r\n  8");
    lines.Text(entities_.Layer());
    const double corners[4][2] = {{t.X0Left, t.Y0}, {t.X0Right, t.Y0}, {t.X1Left, t.Y1}, {t.X1Right, t.Y1}};
    for (int k = 0; k < 4; ++k) {
      lines.Code(10 + k);
      lines.Real(corners[k][0]);
      lines.Code(20 + k);
      lines.Real(corners[k][1]);
    }
    entities_.WriteLines();
  }
}

void TDxfConverter::FillRegion(const Outline& area) {
  if (aborted_ || area.Segments.empty()) return;  // no area, and no polyline of one vertex
  DxfOutline(area);
  DxfFill({ShapePart{true, area}});
}

void TDxfConverter::DxfComposite(const std::vector<ShapePart>& parts) {
  DxfFill(parts);
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].Exposed && !parts[i].Area.Segments.empty() && Uncut(parts, i)) DxfOutline(parts[i].Area);
}

void TDxfConverter::DxfCompositeBlock(const CompositeShape& shape) {
  writingBlock_ = true;
  DxfText("  0\r\nBLOCK\r\n  8\r\n0\r\n  2");
  DxfText(CompositeBlockName(shape));
  Group(70, DxfInt(kBlockFlags));
  RealGroup(10, 0.0);
  RealGroup(20, 0.0);
  DxfComposite(shape.Parts);
  DxfText("  0\r\nENDBLK\r\n  8\r\n0");
  writingBlock_ = false;
}

// Without a BLOCKS section still open (a word-address file's drawing) the shape is
// drawn in place.
void TDxfConverter::FlashComposite(double x, double y, const CompositeShape& shape) {
  if (aborted_ || DroppingClear()) return;
  if (!holdEntities_) {
    std::vector<ShapePart> parts = shape.Parts;
    for (ShapePart& part : parts) part.Area = MovedOutline(part.Area, x, y);
    DxfComposite(parts);
    return;
  }
  if (compositeBlocks_.insert(shape.DCode).second) DxfCompositeBlock(shape);
  DxfInsert(x, y, 1.0, CompositeBlockName(shape));
}

}  // namespace kovran

// The DXF writer's entities: the line formats, the polyline building blocks, the
// inserts and every output primitive as a polyline.
#include <cmath>
#include <numbers>

#include "apertures/aperture.h"
#include "files/text_file.h"
#include "writers/dxf_converter.h"
#include "writers/dxf_format.h"

namespace kovran {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kFullCircleEps = 1e-10;
constexpr double kUnitScaleEps = 0.0001;
// The octagon's vertex offset beside its flats: (√2 − 1)/2 of its width.
constexpr double kOctagonSide = 0.2071068;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

void TDxfConverter::DxfText(std::string_view s) {
  if (aborted_ || Output == nullptr || Output->Failed() || DroppingClear()) return;
  if (HoldingEntities()) {
    HoldEntity(s);
    HoldEntity("\r\n");
    return;
  }
  Output->WriteLine(s);
}

// The lines built in Lines, in one write: the same bytes, at the same flushes, as the
// lines written one by one, and nothing once Aborted or Failed.
void TDxfConverter::WriteLines() {
  if (holding_) {
    if (!aborted_ && !trackText_.Append(lines_.View())) {
      DropTrack();
      ReportOutOfMemory();
    }
    return;
  }
  PutEntityBytes(lines_.View());
}

void TDxfConverter::PutEntityBytes(std::string_view bytes) {
  if (aborted_ || Output == nullptr || Output->Failed() || DroppingClear()) return;
  if (HoldingEntities()) {
    HoldEntity(bytes);
  } else {
    Output->WriteBytes(bytes);
  }
}

void TDxfConverter::Group(int code, std::string_view value) {
  lines_.Clear();
  lines_.Code(code);
  lines_.Text(value);
  WriteLines();
}

void TDxfConverter::RealGroup(int code, double value) {
  lines_.Clear();
  lines_.Code(code);
  lines_.Real(value);
  WriteLines();
}

void TDxfConverter::DxfPolyline(bool closed) {
  lines_.Clear();
  lines_.Text("  0\r\nPOLYLINE\r\n  8");
  lines_.Text(Layer);
  lines_.Text(closed ? " 66\r\n     1\r\n 70\r\n     1" : " 66\r\n     1\r\n 70\r\n     0");
  WriteLines();
}

// After a POLYLINE head the polyline's default widths; after a VERTEX that vertex's.
void TDxfConverter::DxfWidths(double start, double end) {
  lines_.Clear();
  lines_.Text(" 40");
  lines_.Real(start);
  lines_.Text(" 41");
  lines_.Real(end);
  WriteLines();
}

void TDxfConverter::DxfVertex(double x, double y) {
  lines_.Clear();
  lines_.Text("  0\r\nVERTEX\r\n  8");
  lines_.Text(Layer);
  lines_.Text(" 10");
  lines_.Real(x);
  lines_.Text(" 20");
  lines_.Real(y);
  WriteLines();
}

void TDxfConverter::DxfBulge(double b) { RealGroup(42, b); }

void TDxfConverter::DxfSeqEnd() {
  lines_.Clear();
  lines_.Text("  0\r\nSEQEND\r\n  8");
  lines_.Text(Layer);
  WriteLines();
}

void TDxfConverter::DxfInsert(double x, double y, double scale, std::string_view name) {
  DxfText("  0\r\nINSERT\r\n  8\r\n0\r\n  2");
  DxfText(name);
  RealGroup(10, x);
  RealGroup(20, y);
  if (std::fabs(scale - 1.0) > kUnitScaleEps) {
    RealGroup(41, std::fabs(scale));
    RealGroup(42, std::fabs(scale));
  }
}

void TDxfConverter::SelectLayer(bool flash) {
  const TSettings& settings = options_.Settings;
  Layer = DxfNameBytes(flash ? settings.DxfPadLayer.Str() : settings.DxfTraceLayer.Str());
}

void TDxfConverter::CheckAbort() {
  CheckAbortBase();
  aborted_ = aborted_ || (Output != nullptr && Output->Failed());
}

void TDxfConverter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  DxfPolyline(false);
  DxfWidths(width, width);
  DxfVertex(x1, y1);
  DxfVertex(x2, y2);
  DxfSeqEnd();
}

// The filled shapes are their centre line drawn with a pen of width w, so that the
// outside of the pen covers exactly the aperture: for size S the centre line lies at
// S/4 and the pen is S/2 wide.
void TDxfConverter::FlashSquare(double x, double y, double size) {
  const double w = std::fabs(size) / 2.0;
  const double h = w / 2.0;
  DxfPolyline(true);
  DxfWidths(w, w);
  DxfVertex(x + h, y + h);
  DxfVertex(x - h, y + h);
  DxfVertex(x - h, y - h);
  DxfVertex(x + h, y - h);
  DxfSeqEnd();
}

void TDxfConverter::FlashRound(double x, double y, double size) {
  const double w = std::fabs(size) / 2.0;
  const double r = w / 2.0;
  DxfPolyline(true);
  DxfWidths(w, w);
  DxfVertex(x + r, y);
  DxfBulge(1.0);
  DxfVertex(x - r, y);
  DxfBulge(1.0);
  DxfSeqEnd();
}

// A thin ring on the outer edge of the pad: 5 % wide around a radius of 47.5 %.
void TDxfConverter::FlashRing(double x, double y, double size) {
  const double w = 0.05 * std::fabs(size);
  const double r = 0.475 * std::fabs(size);
  DxfPolyline(true);
  DxfWidths(w, w);
  DxfVertex(x + r, y);
  DxfBulge(1.0);
  DxfVertex(x - r, y);
  DxfBulge(1.0);
  DxfSeqEnd();
}

// Flats parallel to the axes at S/4 from the centre.
void TDxfConverter::FlashOctagon(double x, double y, double size) {
  static constexpr double kA = 0.5;
  static constexpr double kB = kOctagonSide;
  static constexpr double kCorners[8][2] = {{kA, kB},   {kB, kA},   {-kB, kA}, {-kA, kB},
                                            {-kA, -kB}, {-kB, -kA}, {kB, -kA}, {kA, -kB}};
  const double w = std::fabs(size) / 2.0;
  const double h = size / 2.0;
  DxfPolyline(true);
  DxfWidths(w, w);
  for (const auto& corner : kCorners) DxfVertex(x + h * corner[0], y + h * corner[1]);
  DxfSeqEnd();
}

// Four arcs of 75° with gaps of 15° on the axes.
void TDxfConverter::FlashThermal(double x, double y, double size) {
  static constexpr double kArcs[4][2] = {{7.5, 82.5}, {97.5, 172.5}, {187.5, 262.5}, {277.5, -7.5}};
  const double w = 0.05 * std::fabs(size);
  const double r = 0.475 * std::fabs(size);
  const double b = std::tan(Radians(18.75));  // a quarter of the 75° arc
  for (const auto& arc : kArcs) {
    const double s = Radians(arc[0]);
    const double e = Radians(arc[1]);
    DxfPolyline(false);
    DxfWidths(w, w);
    DxfVertex(x + r * std::cos(s), y + r * std::sin(s));
    DxfBulge(b);
    DxfVertex(x + r * std::cos(e), y + r * std::sin(e));
    DxfBulge(1.0);
    DxfSeqEnd();
  }
}

// One segment along the longer side, as wide as the shorter one.
void TDxfConverter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  DxfPolyline(false);
  if (sizeX > sizeY) {
    DxfVertex(x - sizeX / 2.0, y);
    DxfWidths(sizeY, sizeY);
    DxfVertex(x + sizeX / 2.0, y);
  } else {
    DxfVertex(x, y - sizeY / 2.0);
    DxfWidths(sizeX, sizeX);
    DxfVertex(x, y + sizeY / 2.0);
  }
  DxfSeqEnd();
}

// A stadium: two straight sides and two half circles, its centre line a quarter of
// the shorter size inside the outline.
void TDxfConverter::FlashOval(double x, double y, double sizeX, double sizeY) {
  DxfPolyline(true);
  if (sizeX > sizeY) {
    const double d = (sizeX - sizeY) / 2.0;
    const double w = sizeY / 2.0;
    const double q = sizeY / 4.0;
    DxfWidths(w, w);
    DxfVertex(x + d, y - q);
    DxfBulge(1.0);
    DxfVertex(x + d, y + q);
    DxfBulge(0.0);
    DxfVertex(x - d, y + q);
    DxfBulge(1.0);
    DxfVertex(x - d, y - q);
  } else {
    const double d = (sizeY - sizeX) / 2.0;
    const double w = sizeX / 2.0;
    const double q = sizeX / 4.0;
    DxfWidths(w, w);
    DxfVertex(x + q, y + d);
    DxfBulge(1.0);
    DxfVertex(x - q, y + d);
    DxfBulge(0.0);
    DxfVertex(x - q, y - d);
    DxfBulge(1.0);
    DxfVertex(x + q, y - d);
  }
  DxfSeqEnd();
}

// The bulge of an arc is the tangent of a quarter of its angle; a full circle is two
// half circles (bulge 1) in a closed polyline.
void TDxfConverter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                            double width) {
  double firstX, firstY, secondX, secondY, bulge;
  const bool full = endAngle >= startAngle + kTwoPi - kFullCircleEps;
  if (full) {
    firstX = radius;
    firstY = 0.0;
    secondX = -radius;
    secondY = 0.0;
    bulge = 1.0;
  } else {
    firstX = radius * std::cos(startAngle);
    firstY = radius * std::sin(startAngle);
    secondX = radius * std::cos(endAngle);
    secondY = radius * std::sin(endAngle);
    bulge = std::tan((endAngle - startAngle) / 4.0);
  }
  DxfPolyline(full);
  DxfWidths(width, width);
  DxfVertex(cx + firstX, cy + firstY);
  DxfBulge(bulge);
  DxfVertex(cx + secondX, cy + secondY);
  DxfBulge(1.0);
  DxfSeqEnd();
}

std::size_t BlockOfShape(std::int16_t shape) {
  switch (static_cast<ApertureShape>(shape)) {
    case ApertureShape::Rectangle:
    case ApertureShape::Oval:
      return kNoBlock;
    default:
      return shape >= 0 && shape < static_cast<std::int16_t>(kNoBlock) ? static_cast<std::size_t>(shape) : 0;
  }
}

// Only a flash before any aperture select can name a shape without a block (no used
// aperture has it): an INSERT would name a block the drawing lacks, so it is drawn.
void TDxfConverter::DxfFlash(std::int16_t shape, double x, double y, double width, double height) {
  const std::size_t block = BlockOfShape(shape);
  if (block != kNoBlock && hasBlock_[block]) {
    DxfInsert(x, y, width, ShapeBlockName[block]);
  } else {
    FlashShape(shape, x, y, width, height);
  }
}

}  // namespace kovran

// The DXF entities: the polyline building blocks, the inserts and every output
// primitive as a polyline.
#include "writers/dxf_entity_writer.h"

#include <cmath>
#include <numbers>

#include "apertures/aperture.h"

namespace kovran {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kFullCircleEps = 1e-10;
constexpr double kUnitScaleEps = 0.0001;
// The octagon's vertex offset beside its flats: (√2 − 1)/2 of its width.
constexpr double kOctagonSide = 0.2071068;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

DxfEntityWriter::DxfEntityWriter(DxfDrawingNames names)
    : names_(std::move(names)), layer_(names_.TraceLayer) {}

void DxfEntityWriter::SelectLayer(bool flash) {
  pad_ = flash;
  layer_ = flash ? names_.PadLayer : names_.TraceLayer;
}

// The same bytes, at the same flushes, as the lines written one by one; nothing once
// the owner has stopped.
void DxfEntityWriter::WriteLines() {
  if (!holding_) {
    Put(lines_.View());
    return;
  }
  if (!Stopped() && !Hold(lines_.View())) {
    DropTrack();
    OutOfMemory();
  }
}

void DxfEntityWriter::Polyline(bool closed) {
  lines_.Clear();
  lines_.Text("  0\r\nPOLYLINE\r\n  8");
  lines_.Text(Layer());
  lines_.Text(closed ? " 66\r\n     1\r\n 70\r\n     1" : " 66\r\n     1\r\n 70\r\n     0");
  WriteLines();
}

// After a POLYLINE head the polyline's default widths; after a VERTEX that vertex's.
void DxfEntityWriter::Widths(double start, double end) {
  lines_.Clear();
  lines_.Text(" 40");
  lines_.Real(start);
  lines_.Text(" 41");
  lines_.Real(end);
  WriteLines();
}

void DxfEntityWriter::Vertex(double x, double y) {
  lines_.Clear();
  lines_.Text("  0\r\nVERTEX\r\n  8");
  lines_.Text(Layer());
  lines_.Text(" 10");
  lines_.Real(x);
  lines_.Text(" 20");
  lines_.Real(y);
  WriteLines();
}

void DxfEntityWriter::Bulge(double b) {
  lines_.Clear();
  lines_.Code(42);
  lines_.Real(b);
  WriteLines();
}

void DxfEntityWriter::SeqEnd() {
  lines_.Clear();
  lines_.Text("  0\r\nSEQEND\r\n  8");
  lines_.Text(Layer());
  WriteLines();
}

void DxfEntityWriter::Insert(double x, double y, double scale, std::string_view name) {
  lines_.Clear();
  lines_.Text("  0\r\nINSERT\r\n  8\r\n0\r\n  2");
  lines_.Text(name);
  lines_.Code(10);
  lines_.Real(x);
  lines_.Code(20);
  lines_.Real(y);
  if (std::fabs(scale - 1.0) > kUnitScaleEps) {
    lines_.Code(41);
    lines_.Real(std::fabs(scale));
    lines_.Code(42);
    lines_.Real(std::fabs(scale));
  }
  WriteLines();
}

void DxfEntityWriter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  Polyline(false);
  Widths(width, width);
  Vertex(x1, y1);
  Vertex(x2, y2);
  SeqEnd();
}

// The filled shapes are their centre line drawn with a pen of width w, so that the
// outside of the pen covers exactly the aperture: for size S the centre line lies at
// S/4 and the pen is S/2 wide.
void DxfEntityWriter::FlashSquare(double x, double y, double size) {
  const double w = std::fabs(size) / 2.0;
  const double h = w / 2.0;
  Polyline(true);
  Widths(w, w);
  Vertex(x + h, y + h);
  Vertex(x - h, y + h);
  Vertex(x - h, y - h);
  Vertex(x + h, y - h);
  SeqEnd();
}

void DxfEntityWriter::FlashRound(double x, double y, double size) {
  const double w = std::fabs(size) / 2.0;
  const double r = w / 2.0;
  Polyline(true);
  Widths(w, w);
  Vertex(x + r, y);
  Bulge(1.0);
  Vertex(x - r, y);
  Bulge(1.0);
  SeqEnd();
}

// A thin ring on the outer edge of the pad: 5 % wide around a radius of 47.5 %.
void DxfEntityWriter::FlashRing(double x, double y, double size) {
  const double w = 0.05 * std::fabs(size);
  const double r = 0.475 * std::fabs(size);
  Polyline(true);
  Widths(w, w);
  Vertex(x + r, y);
  Bulge(1.0);
  Vertex(x - r, y);
  Bulge(1.0);
  SeqEnd();
}

// Flats parallel to the axes at S/4 from the centre.
void DxfEntityWriter::FlashOctagon(double x, double y, double size) {
  static constexpr double kA = 0.5;
  static constexpr double kB = kOctagonSide;
  static constexpr double kCorners[8][2] = {{kA, kB},   {kB, kA},   {-kB, kA}, {-kA, kB},
                                            {-kA, -kB}, {-kB, -kA}, {kB, -kA}, {kA, -kB}};
  const double w = std::fabs(size) / 2.0;
  const double h = size / 2.0;
  Polyline(true);
  Widths(w, w);
  for (const auto& corner : kCorners) Vertex(x + h * corner[0], y + h * corner[1]);
  SeqEnd();
}

// Four arcs of 75° with gaps of 15° on the axes.
void DxfEntityWriter::FlashThermal(double x, double y, double size) {
  static constexpr double kArcs[4][2] = {{7.5, 82.5}, {97.5, 172.5}, {187.5, 262.5}, {277.5, -7.5}};
  const double w = 0.05 * std::fabs(size);
  const double r = 0.475 * std::fabs(size);
  const double b = std::tan(Radians(18.75));  // a quarter of the 75° arc
  for (const auto& arc : kArcs) {
    const double s = Radians(arc[0]);
    const double e = Radians(arc[1]);
    Polyline(false);
    Widths(w, w);
    Vertex(x + r * std::cos(s), y + r * std::sin(s));
    Bulge(b);
    Vertex(x + r * std::cos(e), y + r * std::sin(e));
    Bulge(1.0);
    SeqEnd();
  }
}

// One segment along the longer side, as wide as the shorter one.
void DxfEntityWriter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  Polyline(false);
  if (sizeX > sizeY) {
    Vertex(x - sizeX / 2.0, y);
    Widths(sizeY, sizeY);
    Vertex(x + sizeX / 2.0, y);
  } else {
    Vertex(x, y - sizeY / 2.0);
    Widths(sizeX, sizeX);
    Vertex(x, y + sizeY / 2.0);
  }
  SeqEnd();
}

// A stadium: two straight sides and two half circles, its centre line a quarter of
// the shorter size inside the outline.
void DxfEntityWriter::FlashOval(double x, double y, double sizeX, double sizeY) {
  Polyline(true);
  if (sizeX > sizeY) {
    const double d = (sizeX - sizeY) / 2.0;
    const double w = sizeY / 2.0;
    const double q = sizeY / 4.0;
    Widths(w, w);
    Vertex(x + d, y - q);
    Bulge(1.0);
    Vertex(x + d, y + q);
    Bulge(0.0);
    Vertex(x - d, y + q);
    Bulge(1.0);
    Vertex(x - d, y - q);
  } else {
    const double d = (sizeY - sizeX) / 2.0;
    const double w = sizeX / 2.0;
    const double q = sizeX / 4.0;
    Widths(w, w);
    Vertex(x + q, y + d);
    Bulge(1.0);
    Vertex(x - q, y + d);
    Bulge(0.0);
    Vertex(x - q, y - d);
    Bulge(1.0);
    Vertex(x + q, y - d);
  }
  SeqEnd();
}

// The bulge of an arc is the tangent of a quarter of its angle; a full circle is two
// half circles (bulge 1) in a closed polyline.
void DxfEntityWriter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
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
  Polyline(full);
  Widths(width, width);
  Vertex(cx + firstX, cy + firstY);
  Bulge(bulge);
  Vertex(cx + secondX, cy + secondY);
  Bulge(1.0);
  SeqEnd();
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
void DxfEntityWriter::Flash(std::int16_t shape, double x, double y, double width, double height) {
  const std::size_t block = BlockOfShape(shape);
  if (block != kNoBlock && names_.Blocks[block]) {
    Insert(x, y, width, ShapeBlockName[block]);
  } else {
    FlashShape(shape, x, y, width, height);
  }
}

}  // namespace kovran

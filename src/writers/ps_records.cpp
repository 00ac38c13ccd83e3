#include "writers/ps_records.h"

#include <numbers>

namespace kovran::ps_records {

namespace {

constexpr double kPadRadius = 0.475;  // ring and thermal radius per aperture size
constexpr double kPadLine = 0.05;     // their line width per aperture size
constexpr double kDegrees = 180.0 / std::numbers::pi;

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

}  // namespace kovran::ps_records

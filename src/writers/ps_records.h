// The PostScript writer's primitives as line records: the one mapping from a primitive
// to the procedure of the prolog that draws it, for the pass's own output and for the
// chunks drawn on other threads.
#pragma once

#include <cstdint>
#include <functional>

#include "gerber/primitive_writer.h"
#include "writers/ps_lines.h"

namespace kovran::ps_records {

/// Square: the aperture in force is square (the line is lengthened to cover it).
PsLine Line(double x1, double y1, double x2, double y2, double width, bool square);
PsLine Arc(double cx, double cy, double radius, double startAngle, double endAngle, double width);
PsLine Square(double x, double y, double size);
PsLine Round(double x, double y, double size);
PsLine Octagon(double x, double y, double size);
PsLine Ring(double x, double y, double size);
PsLine Thermal(double x, double y, double size);
PsLine Rectangle(double x, double y, double sizeX, double sizeY);
PsLine Oval(double x, double y, double sizeX, double sizeY);
/// The line-cap switch after an aperture select.
PsLine LineCap(bool square);

// Extended Gerber files.
PsLine Polarity(bool clear);
/// The path of Area (Um, then Ul, Ubl, Ubr), each record to Put.
void OutlinePath(const Outline& area, const std::function<void(const PsLine&)>& put);
/// A region: its path filled.
void Region(const Outline& area, const std::function<void(const PsLine&)>& put);
/// The procedure of a composite aperture, to be written before its first flash.
void CompositeDefinition(const CompositeShape& shape, const std::function<void(const PsLine&)>& put);
/// The flash of a composite aperture whose procedure is written.
PsLine CompositeFlash(double x, double y, std::int16_t dCode);

}  // namespace kovran::ps_records

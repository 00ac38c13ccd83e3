/*
 * Turns each drawing primitive that a conversion issues into one line of text in Calls, so that a
 * test can compare whole drawings as strings. ConvertSteps has the driver run the conversion and
 * then the drawing passes; the driver calls the overridden primitives, and these append to Calls
 * in the order they arrive. Plain numeric arguments go through Record and Line, outlines through
 * OutlineText. Both round numbers the same way, so equal geometry gives equal text. Calls is not
 * cleared here, so a second conversion would append to the first.
 */
#include "recording_converter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "gerber/conversion_driver.h"

namespace kovran::test {

// Only Modes is moved out of options, so the body can still read its numbers. scale_ belongs to
// the base class and can therefore be assigned only in the body, not in the initializer list.
RecordingConverter::RecordingConverter(std::string_view fileName, Options options)
    : TConverter(" Konvertiere Gerber-Daten ", fileName), modes_(std::move(options.Modes)) {
  scale_ = {options.CoordScale, options.SizeScale, options.OffsetX, options.OffsetY};
}

// Replaces a table that is already held; the unique_ptr frees the old one.
void RecordingConverter::LoadApertures(const std::string& fileName) {
  tables_.Apertures = std::make_unique<TApertureTable>();
  tables_.Apertures->LoadFromFile(fileName);
}

void RecordingConverter::ConvertSteps(ConversionDriver& driver) {
  driver.RunConversion();
  // The abort check comes before each pass: an abort during RunConversion draws nothing, and one
  // during a pass skips the modes that remain.
  for (std::uint8_t mode : modes_) {
    if (Aborted()) return;
    driver.DrawingPass(mode);
  }
}

std::string RecordingConverter::Line(std::string_view name, const std::vector<double>& args) {
  std::string line(name);
  line += '(';
  for (std::size_t i = 0; i < args.size(); ++i) {
    char text[32];
    // Negative zero prints as 0; rounding noise below 1e-9 as well.
    const double value = (args[i] > -1e-9 && args[i] < 1e-9) ? 0.0 : args[i];
    // Six significant digits hide the last bits of a calculation: 0.1 + 0.2 prints as 0.3, and
    // 1234567 as 1.23457e+06.
    std::snprintf(text, sizeof text, "%.6g", value);
    if (i > 0) line += ", ";
    line += text;
  }
  line += ')';
  return line;
}

namespace {

// Follows the same rounding and zero rule as Line; change both together, or outlines and plain
// arguments would show one value differently.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", (v > -1e-9 && v < 1e-9) ? 0.0 : v);
  return text;
}

}  // namespace

// No closing segment is added: the start point shows up again only if the last segment ends there.
std::string RecordingConverter::OutlineText(const Outline& area) {
  std::string text = Number(area.StartX) + " " + Number(area.StartY);
  for (const OutlineSegment& s : area.Segments) {
    text += (s.Arc ? ", A " : ", L ") + Number(s.X) + " " + Number(s.Y);
    if (s.Arc) text += " c " + Number(s.CX) + " " + Number(s.CY) + (s.Clockwise ? " cw" : " ccw");
  }
  return text;
}

void RecordingConverter::SetPolarity(bool clear) { Record("SetPolarity", {clear ? 1.0 : 0.0}); }

void RecordingConverter::FillRegion(const Outline& area) {
  Calls.push_back("FillRegion(" + OutlineText(area) + ")");
}

void RecordingConverter::FlashComposite(double x, double y, const CompositeShape& shape) {
  std::string line = "FlashComposite(" + Number(x) + " " + Number(y) + ", D" + std::to_string(shape.DCode) +
                     " " + shape.Name + ",";
  for (const ShapePart& part : shape.Parts)
    line += std::string(" ") + (part.Exposed ? "+[" : "-[") + OutlineText(part.Area) + "]";
  Calls.push_back(line + ")");
}

std::vector<std::string> RecordingConverter::CallsOf(const std::vector<std::string>& names) const {
  std::vector<std::string> result;
  for (const std::string& call : Calls) {
    // The whole name up to the parenthesis is compared, so asking for "Flash" does not find
    // "FlashRound(1, 1, 1)".
    const std::string name = call.substr(0, call.find('('));
    if (std::find(names.begin(), names.end(), name) != names.end()) result.push_back(call);
  }
  return result;
}

void RecordingConverter::SelectLayer(bool flash) { Record("SelectLayer", {flash ? 1.0 : 0.0}); }

void RecordingConverter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  Record("DrawLine", {x1, y1, x2, y2, width});
}

void RecordingConverter::FlashTarget(double x, double y, double size) {
  // Recorded before the base runs, so this line stands ahead of the primitives it is broken into.
  Record("FlashTarget", {x, y, size});
  TConverter::FlashTarget(x, y, size);
}

void RecordingConverter::FlashCross(double x, double y, double size) {
  Record("FlashCross", {x, y, size});
  TConverter::FlashCross(x, y, size);
}

void RecordingConverter::FlashSquare(double x, double y, double size) { Record("FlashSquare", {x, y, size}); }
void RecordingConverter::FlashRound(double x, double y, double size) { Record("FlashRound", {x, y, size}); }
void RecordingConverter::FlashOctagon(double x, double y, double size) {
  Record("FlashOctagon", {x, y, size});
}
void RecordingConverter::FlashRing(double x, double y, double size) { Record("FlashRing", {x, y, size}); }
void RecordingConverter::FlashThermal(double x, double y, double size) {
  Record("FlashThermal", {x, y, size});
}

void RecordingConverter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  Record("FlashRectangle", {x, y, sizeX, sizeY});
}

void RecordingConverter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                                 double width) {
  Record("DrawArc", {cx, cy, radius, startAngle, endAngle, width});
}

void RecordingConverter::FlashOval(double x, double y, double sizeX, double sizeY) {
  Record("FlashOval", {x, y, sizeX, sizeY});
}

void RecordingConverter::SetSquareAperture(bool square) { Record("SetSquareAperture", {square ? 1.0 : 0.0}); }

}  // namespace kovran::test

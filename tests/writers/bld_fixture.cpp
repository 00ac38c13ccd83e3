/*
 * Backs the BLD converter tests with a recording writer and the fixture that prepares its
 * surroundings. Each overridden primitive first appends its name, arguments and the writer's
 * current state to Calls, then passes the same values to TBldConverter, so a test can compare what
 * the writer received with the records in the output. SetUp has to run before a conversion,
 * because it sets program-wide settings and writes the aperture table.
 */
#include "bld_fixture.h"

#include "platform/os/dos_files.h"
#include "settings/settings.h"

namespace kovran::test {

void NotingBldConverter::Note(std::string name, std::vector<double> args) {
  // Layer and square flag are copied at call time; read later, they would show the state after
  // further layer or aperture changes.
  Calls.push_back({std::move(name), std::move(args), LayerNo(), SquareAperture()});
}

void NotingBldConverter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  // Noting first keeps Calls in order of arrival, even if the base method calls another noted
  // primitive. The qualified call matters too: a plain DrawLine would call this override again
  // without end.
  Note("DrawLine", {x1, y1, x2, y2, width});
  TBldConverter::DrawLine(x1, y1, x2, y2, width);
}
void NotingBldConverter::FlashSquare(double x, double y, double size) {
  Note("FlashSquare", {x, y, size});
  TBldConverter::FlashSquare(x, y, size);
}
void NotingBldConverter::FlashRound(double x, double y, double size) {
  Note("FlashRound", {x, y, size});
  TBldConverter::FlashRound(x, y, size);
}
void NotingBldConverter::FlashOctagon(double x, double y, double size) {
  Note("FlashOctagon", {x, y, size});
  TBldConverter::FlashOctagon(x, y, size);
}
void NotingBldConverter::FlashRing(double x, double y, double size) {
  Note("FlashRing", {x, y, size});
  TBldConverter::FlashRing(x, y, size);
}
void NotingBldConverter::FlashThermal(double x, double y, double size) {
  Note("FlashThermal", {x, y, size});
  TBldConverter::FlashThermal(x, y, size);
}
void NotingBldConverter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  Note("FlashRectangle", {x, y, sizeX, sizeY});
  TBldConverter::FlashRectangle(x, y, sizeX, sizeY);
}
void NotingBldConverter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                                 double width) {
  Note("DrawArc", {cx, cy, radius, startAngle, endAngle, width});
  TBldConverter::DrawArc(cx, cy, radius, startAngle, endAngle, width);
}
void NotingBldConverter::FlashOval(double x, double y, double sizeX, double sizeY) {
  Note("FlashOval", {x, y, sizeX, sizeY});
  TBldConverter::FlashOval(x, y, sizeX, sizeY);
}

void BldTest::SetUp() {
  // The reset has to come first, or it would undo the values set below.
  ResetSettingsAndGlobals();
  BldHeader = TBldHeader();
  Settings.GerberResolution = 0.01;
  BatchMode = true;
  SetProgramDir(dir_.Path());
  const std::vector<TAperture> table = {
      Aperture(10, 0.254, ApertureShape::Round),    Aperture(11, 1, ApertureShape::Square),
      Aperture(12, 2, ApertureShape::Rectangle, 1), Aperture(13, 2, ApertureShape::Oval, 1),
      Aperture(14, 4, ApertureShape::Passer),       Aperture(15, 2, ApertureShape::Isolation),
      Aperture(16, 2, ApertureShape::Thermal),      Aperture(17, 1.5, ApertureShape::Octagon),
      Aperture(18, 1.6, ApertureShape::Round),
  };
  dir_.Write("KOVRAN.COD", ApertureTableBytes(table));
}

void BldTest::TearDown() {
  // The globals outlive the fixture, while dir_ is destroyed with it after TearDown, so the
  // program directory must not keep pointing there.
  SetProgramDir("");
  ResetSettingsAndGlobals();
  BldHeader = TBldHeader();
}

std::string BldTest::WriteGerber(const std::vector<std::string>& statements, std::string_view name) {
  dir_.Write(name, GerberText(statements));
  return dir_.File(name);
}

std::unique_ptr<NotingBldConverter> BldTest::Convert(const std::vector<std::string>& statements) {
  // The input is BOARD.GRB each time, so a second Convert in one test replaces the first one's
  // input.
  auto converter =
      std::make_unique<NotingBldConverter>(" Konvertiere Gerber-Daten ", WriteGerber(statements));
  converter->Convert();
  return converter;
}

}  // namespace kovran::test

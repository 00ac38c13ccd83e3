/*
 * Gives each engine test a fresh setting and turns lists of statements into recorded conversions.
 * Settings and globals are reset both before and after a test, so changes made by one do not reach
 * the next. Convert passes its statements through Converter and WriteGerber into a file in the
 * temporary directory, then runs the recorder on it, and Primitives filters the calls it recorded.
 */
#include "engine_fixture.h"

#include <fstream>
#include <iterator>

#include "apertures/aperture_table.h"
#include "platform/os/dos_files.h"
#include "settings/settings.h"

namespace kovran::test {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // The separator depends on the text so far, not on the position: "a" and "b" give "a | b", but
  // an empty first line leaves no separator before the second.
  for (const std::string& line : lines) text += (text.empty() ? "" : " | ") + line;
  return text;
}

void EngineTest::SetUp() {
  ResetSettingsAndGlobals();
  // Set after the reset, which would otherwise put the default back.
  Settings.GerberResolution = 1.0;
  SetProgramDir(dir_.Path());
  WriteTable({
      Aperture(10, 1, ApertureShape::Round),
      Aperture(11, 2, ApertureShape::Square),
      Aperture(12, 2, ApertureShape::Rectangle, 1),
      Aperture(13, 3, ApertureShape::Oval, 1.5),
      Aperture(14, 4, ApertureShape::Passer),
      Aperture(15, 5, ApertureShape::Isolation),
      Aperture(16, 6, ApertureShape::Thermal),
      Aperture(17, 7, ApertureShape::Octagon),
      Aperture(18, 8, static_cast<ApertureShape>(12)),
      Aperture(19, 0, ApertureShape::Round),
  });
}

void EngineTest::TearDown() {
  SetProgramDir("");
  ResetSettingsAndGlobals();
}

std::string EngineTest::WriteGerber(std::string_view text, std::string_view name) {
  // With the default name, every call in a test writes to the same path.
  dir_.Write(name, text);
  return dir_.File(name);
}

void EngineTest::WriteTable(const std::vector<TAperture>& records, std::string_view name) {
  dir_.Write(name, ApertureTableBytes(records));
}

std::vector<TAperture> EngineTest::ReadTable(std::string_view name) {
  return ApertureTableRecords(dir_.Read(name));
}

std::unique_ptr<RecordingConverter> EngineTest::Converter(const std::vector<std::string>& statements,
                                                          RecordingConverter::Options options) {
  return std::make_unique<RecordingConverter>(WriteGerber(GerberText(statements)), std::move(options));
}

std::unique_ptr<RecordingConverter> EngineTest::Convert(const std::vector<std::string>& statements,
                                                        RecordingConverter::Options options) {
  auto converter = Converter(statements, std::move(options));
  // The recorder is returned however the conversion ended, so a test that cares must ask it
  // whether it was aborted.
  converter->Convert();
  return converter;
}

std::vector<std::string> EngineTest::Primitives(const RecordingConverter& converter) {
  return converter.CallsOf({"DrawLine", "DrawArc", "FlashTarget", "FlashCross", "FlashSquare", "FlashRound",
                            "FlashOctagon", "FlashRing", "FlashThermal", "FlashRectangle", "FlashOval",
                            "FillRegion", "FlashComposite", "SetPolarity"});
}

}  // namespace kovran::test

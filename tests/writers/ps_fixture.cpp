/*
 * Gives each PostScript test a temporary program directory and global state at its defaults, then
 * turns Gerber statements into an output file and reads that back as lines. Data runs from
 * WriteGerber through Convert to the output file, which OutputLines splits and the other two
 * readers search. Settings, panel list and program directory are globals, so SetUp and TearDown
 * both reset them.
 */
#include "ps_fixture.h"

#include <filesystem>

#include "apertures/aperture_table.h"
#include "panel/panel_model.h"
#include "platform/os/dos_files.h"
#include "settings/settings.h"

namespace kovran::test {

std::string ShippedProlog() { return ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.PSP"); }

void PsTest::SetUp() {
  ResetSettingsAndGlobals();
  ResetPanel();
  BatchMode = true;
  SetProgramDir(dir_.Path());
  dir_.Write("KOVRAN.PSP", ShippedProlog());
  // A missing prolog ends SetUp here, and GoogleTest then skips the test's body, so the cause
  // shows instead of a string of wrong outputs.
  ASSERT_FALSE(dir_.Read("KOVRAN.PSP").empty()) << "data/KOVRAN.PSP not found";
  const std::vector<TAperture> table = {
      Aperture(10, 1.27, ApertureShape::Round),
      Aperture(11, 1.27, ApertureShape::Square),
      Aperture(12, 2.54, ApertureShape::Rectangle, 1.27),
      Aperture(13, 2.54, ApertureShape::Oval, 1.27),
      Aperture(14, 4, ApertureShape::Passer),
      Aperture(15, 4, ApertureShape::Isolation),
      Aperture(16, 4, ApertureShape::Thermal),
      Aperture(17, 1.27, ApertureShape::Octagon),
      Aperture(18, 2.54, ApertureShape::Round),
      Aperture(19, 0, ApertureShape::Round),
      Aperture(20, 1.27, static_cast<ApertureShape>(9)),
  };
  dir_.Write("KOVRAN.COD", ApertureTableBytes(table));
}

void PsTest::TearDown() {
  // The panel is reset first, while the temporary directory still exists, since the reset deletes
  // the piece files lying in it.
  ResetPanel();
  SetProgramDir("");
  ResetSettingsAndGlobals();
}

std::string PsTest::WriteGerber(const std::vector<std::string>& statements, std::string_view name) {
  dir_.Write(name, GerberText(statements));
  return dir_.File(name);
}

std::unique_ptr<TPsConverter> PsTest::Convert(const std::vector<std::string>& statements, bool panelMode,
                                              std::string_view name) {
  auto ps = std::make_unique<TPsConverter>(" Konvertiere Gerber-Daten ", WriteGerber(statements, name),
                                           panelMode ? PsOutput::Piece(NextPieceNumber()) : PsOutput::Page());
  ps->Convert();
  return ps;
}

std::vector<std::string> PsTest::OutputLines(std::string_view name) const {
  if (!std::filesystem::exists(dir_.File(name))) return {};
  return CrLfLines(dir_.Read(name));
}

std::vector<std::string> PsTest::DrawingLines(std::string_view name) const {
  const std::vector<std::string> lines = OutputLines(name);
  // With no scale line, as in a panel piece, start stays 0 and the start lines are skipped from
  // the top of the file; with no closing gr the lines run to the end.
  std::size_t start = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "  0.0127 faktor mul dup scale") start = i + 1;
  }
  // The drawing's start lines: "  /innen D def", "  0 sgr", then "  /grmit 1 def", or
  // for inverse output the grmit line, the box and "  1 sgr".
  if (start + 2 < lines.size()) start += lines[start + 2] == "  /grmit 0 def" ? 5 : 3;
  std::vector<std::string> drawing;
  for (std::size_t i = start; i < lines.size() && lines[i] != "gr"; ++i) drawing.push_back(lines[i]);
  return drawing;
}

std::string PsTest::LineStarting(std::string_view prefix, std::string_view name) const {
  for (const std::string& line : OutputLines(name))
    if (line.starts_with(prefix)) return line;
  return {};
}

}  // namespace kovran::test

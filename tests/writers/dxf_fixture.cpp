/*
 * Builds the surroundings a conversion needs in a temporary directory and turns the written DXF
 * into text that tests can compare. SetUp puts a template and an aperture table there, so a test
 * that wants others replaces them with WriteTemplate or WriteTable before it calls Convert.
 * Convert leaves its result in BOARD.DXF, which Output reads, EntityLines cuts down to one section
 * and DxfEntities condenses to one string per entity. The primitive fixture skips Convert: it
 * opens the output itself, and ClosedOutput commits it before reading it back.
 */
#include "dxf_fixture.h"

#include "apertures/aperture_table.h"
#include "files/text_file.h"
#include "platform/os/dos_files.h"
#include "settings/settings.h"

namespace kovran::test {

std::string ShippedTemplate() { return ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.DXP"); }

std::string DxfJoin(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Walks the lines as pairs of group code and value. Code 0 starts a new string, except that VERTEX
// and SEQEND go on with the polyline's; other groups are appended to the last string. After a
// POLYLINE on the same layer, the pairs 0/VERTEX, 8/layer, 10/1.0 and 20/0.0 add " V(1.0,0.0)". A
// last line without a partner is ignored.
std::vector<std::string> DxfEntities(const std::vector<std::string>& lines) {
  std::vector<std::string> entities;
  std::string layer;  // of the polyline being read
  const auto codeOf = [](const std::string& line) {
    // "  8" gives 8, while "8", "8  " and " -1" all give -1 and end up as BAD.
    if (line.size() != 3 || line.back() == ' ') return -1;
    const std::size_t digits = line.find_first_not_of(' ');
    return line.find_first_not_of("0123456789", digits) == std::string::npos ? std::stoi(line) : -1;
  };
  const auto append = [&entities](const std::string& text) {
    if (entities.empty()) entities.emplace_back();
    entities.back() += text;
  };
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const int code = codeOf(lines[i]);
    const std::string& value = lines[i + 1];
    if (code < 0) {
      append(" BAD(" + lines[i] + ")");
      continue;
    }
    const bool wideInt = code == 66 || code == 70 || code == 62;
    if (wideInt && value.size() != 6) append(" BAD(" + std::to_string(code) + ":" + value + ")");
    if (code == 0) {
      const std::string& next = i + 3 < lines.size() ? lines[i + 3] : "";
      // The layer counts only directly after the code 0 pair, where it is consumed here. Anywhere
      // else group 8 shows as "G8=", and a VERTEX without one shows "V[]" in a polyline that has a
      // layer.
      const bool hasLayer = i + 2 < lines.size() && lines[i + 2] == "  8";
      const std::string entityLayer = hasLayer ? next : "";
      if (hasLayer) i += 2;
      if (value == "POLYLINE") {
        layer = entityLayer;
        entities.push_back("POLYLINE " + layer);
      } else if (value == "VERTEX") {
        append(entityLayer == layer ? " V" : " V[" + entityLayer + "]");
      } else if (value == "SEQEND") {
        if (entityLayer != layer) append(" END[" + entityLayer + "]");
      } else if (value == "INSERT") {
        entities.push_back(entityLayer == "0" ? "INSERT" : "INSERT[" + entityLayer + "]");
      } else if (value == "BLOCK") {
        entities.push_back(entityLayer == "0" ? "BLOCK" : "BLOCK[" + entityLayer + "]");
      } else if (value == "ENDBLK") {
        entities.push_back(entityLayer == "0" ? "ENDBLK" : "ENDBLK[" + entityLayer + "]");
      } else {
        entities.push_back(value);
      }
      continue;
    }
    // A copy, since the other branch is a temporary, so append can change the entity without
    // changing what the tests below look at.
    const std::string& last = entities.empty() ? std::string() : entities.back();
    const bool polyline = last.rfind("POLYLINE", 0) == 0;
    const bool insert = last.rfind("INSERT", 0) == 0;
    if (polyline && code == 70) {
      append(value == "     1" ? " closed" : value == "     0" ? " open" : " flags" + value);
    } else if (polyline && code == 66 && value == "     1") {
      // every POLYLINE has its vertices follow
    } else if (polyline && (code == 10 || code == 20)) {
      append(code == 10 ? "(" + value + "," : value + ")");
    } else if (polyline && code == 40) {
      append(" W(" + value + ",");
    } else if (polyline && code == 41) {
      append(value + ")");
    } else if (polyline && code == 42) {
      append(" B(" + value + ")");
    } else if (insert && code == 2) {
      append(" " + value);
    } else if (insert && (code == 10 || code == 20)) {
      append(code == 10 ? " (" + value + "," : value + ")");
    } else if (insert && (code == 41 || code == 42)) {
      append(code == 41 ? " S(" + value + "," : value + ")");
    } else if (last.rfind("BLOCK", 0) == 0 && code == 2) {
      append(" " + value);
    } else if (last.rfind("BLOCK", 0) == 0 && (code == 70 || code == 10 || code == 20)) {
      append(code == 70   ? " F" + value.substr(value.find_first_not_of(' '))
             : code == 10 ? " (" + value + ","
                          : value + ")");
    } else {
      append(" G" + std::to_string(code) + "=" + value);
    }
  }
  return entities;
}

// Tests with a table of rows call this again for each row, so it has to rewrite whatever a row may
// have changed: the globals, the template and the aperture table.
void DxfTest::SetUp() {
  ResetSettingsAndGlobals();
  BatchMode = true;
  SetProgramDir(dir_.Path());
  dir_.Write("KOVRAN.DXP", ShippedTemplate());
  ASSERT_FALSE(dir_.Read("KOVRAN.DXP").empty()) << "data/KOVRAN.DXP not found";
  WriteTable({
      Aperture(10, 1, ApertureShape::Round),
      Aperture(11, 2, ApertureShape::Square),
      Aperture(12, 2, ApertureShape::Rectangle, 1),
      Aperture(13, 3, ApertureShape::Oval, 1.5),
      Aperture(14, 4, ApertureShape::Passer),
      Aperture(15, 5, ApertureShape::Isolation),
      Aperture(16, 6, ApertureShape::Thermal),
      Aperture(17, 7, ApertureShape::Octagon),
      Aperture(18, 8, static_cast<ApertureShape>(9)),
      Aperture(19, 0, ApertureShape::Round),
      Aperture(20, 0.5, ApertureShape::Round),
      Aperture(21, 1, ApertureShape::Square),
  });
}

void DxfTest::TearDown() {
  SetProgramDir("");
  ResetSettingsAndGlobals();
}

std::string DxfTest::WriteGerber(const std::vector<std::string>& statements, std::string_view name) {
  dir_.Write(name, GerberText(statements));
  return dir_.File(name);
}

void DxfTest::WriteTable(const std::vector<TAperture>& records) {
  dir_.Write("KOVRAN.COD", ApertureTableBytes(records));
}

void DxfTest::WriteTemplate(const std::vector<std::string>& lines) {
  dir_.Write("KOVRAN.DXP", DxfJoin(lines));
}

std::unique_ptr<TDxfConverter> DxfTest::Convert(const std::vector<std::string>& statements) {
  auto dxf = std::make_unique<TDxfConverter>(" Konvertiere Gerber-Daten ", WriteGerber(statements));
  dxf->Convert();
  dxf->KeepSettings(Settings);  // as the convert command does
  return dxf;
}

std::string DxfTest::Output(std::string_view name) const { return ReadFile(dir_.File(name)); }

// The line after ENTITIES is a group code, so the result starts on a pair as DxfEntities needs.
// The trailer is dropped only when the last line is EOF, so an output that ends differently keeps
// its tail visible, and one without the section gives an empty list.
std::vector<std::string> DxfTest::EntityLines() const {
  const std::vector<std::string> lines = CrLfLines(Output());
  std::size_t begin = 0;
  while (begin < lines.size() && lines[begin] != "ENTITIES") ++begin;
  std::vector<std::string> entities;
  if (begin == lines.size()) return entities;
  entities.assign(lines.begin() + static_cast<std::ptrdiff_t>(begin) + 1, lines.end());
  // The trailer: "  0", "ENDSEC", "  0", "EOF".
  if (entities.size() >= 4 && entities[entities.size() - 1] == "EOF") entities.resize(entities.size() - 4);
  return entities;
}

::testing::AssertionResult DxfTest::Shown(int x, int y, const std::string& text) const {
  if (ui_.Windows.empty()) return ::testing::AssertionFailure() << "no window";
  std::string seen;
  for (const ScriptedUI::WrittenText& t : ui_.Windows.back()->Texts) {
    if (t.X == x && t.Y == y && t.Text == text) return ::testing::AssertionSuccess();
    // Texts on the right row are collected for the failure message, which then shows whether the
    // column or the wording differs.
    if (t.Y == y) seen += "\n  (" + std::to_string(t.X) + ") [" + t.Text + "]";
  }
  return ::testing::AssertionFailure() << "row " << y << " shows:" << seen;
}

void DxfPrimitiveTest::SetUp() {
  DxfTest::SetUp();
  dxf_ = std::make_unique<TDxfConverter>(" Konvertiere Gerber-Daten ", WriteGerber({}));
  dxf_->Output = dxf_->NewReplacingOutput(OutputPath());
  ASSERT_FALSE(dxf_->Output->Failed());
}

std::vector<std::string> DxfPrimitiveTest::ClosedOutput() {
  // Until the commit the lines are not yet the content of the file that Output reads.
  dxf_->Output->Commit();
  return CrLfLines(Output());
}

}  // namespace kovran::test

// The CAD-style extended Gerber boards of tests/extended converted whole to DXF and to
// BLD: each drawing passes ezdxf's audit and each BLD file reads back, with its composite
// apertures as blocks and pads, and the progress window saying once what the format
// cannot hold.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "bld_fixture.h"
#include "dxf_fixture.h"
#include "support/ezdxf_check.h"
#include "support/file_text.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

std::string SetBoard(const std::string& file) {
  return ReadFile((fs::path(KOVRAN_SOURCE_DIR) / "tests" / "extended" / "boards" / file).string());
}

/// Every text the newest progress window showed on row 9.
std::vector<std::string> Row9(const ScriptedUI& ui) {
  std::vector<std::string> texts;
  for (const ScriptedUI::WrittenText& t : ui.Windows.back()->Texts)
    if (t.Y == 9) texts.push_back(t.Text);
  return texts;
}

std::vector<std::string> Said(const char* text) {
  return text[0] ? std::vector<std::string>{text} : std::vector<std::string>{};
}

// Areas in mm² of the pads the composite apertures flash.
constexpr double kInch = 25.4;
double Disc(double d) { return std::numbers::pi * d * d / 4; }
double RoundedRectangle(double w, double h, double r) { return w * h - (4 - std::numbers::pi) * r * r; }
double RegularPolygon(double d, int n) {
  return n / 2.0 * (d / 2) * (d / 2) * std::sin(2 * std::numbers::pi / n);
}
/// The ring between the diameters less the cross of the gap: four times the part of
/// each disc beyond both arms, a sector less two triangles.
double Thermal(double outer, double inner, double gap) {
  const auto corner = [h = gap / 2](double d) {
    const double r = d / 2, s = std::sqrt(r * r - h * h);
    return r * r / 2 * (std::atan2(s, h) - std::atan2(h, s)) - h * (s - h);
  };
  return 4 * (corner(outer) - corner(inner));
}

struct BoardCase {
  const char* file;
  /// The blocks of its composite apertures (macros, holes, polygons) in the DXF, each
  /// filled to its pad's area.
  std::map<std::string, double> blocks;  // name → area
  double zoneArea;                       // mm²: the dark regions, filled with SOLIDs in model space
  const char* dxfLeftOut;                // row 9 of the DXF conversion ("" nothing)
  const char* bldLeftOut;                // row 9 of the BLD conversion
};

const BoardCase kBoards[] = {
    // A zone of 26 x 10 and 16 x 4 mm with clear cut-outs, thermals and rounded-rectangle macro pads.
    {"copper-top-mm.gbr",
     {{"D12", RoundedRectangle(1.25 + 0.5, 0.8 + 0.5, 0.25)}, {"D16", Thermal(2.4, 1.8, 0.3)}},
     26 * 10 + 16 * 4,
     "Weggelassen: klare Polarität",
     "Weggelassen: Füllungen, klare Polarität"},
    // Stepped 2 x 2: a zone of 0.5 x 0.1 inch, centre-line rounded rectangles, a polygon and a circle with
    // holes, a thermal; all dark. The polygon's hole is no circle a pad could hold.
    {"panel-inch.gbr",
     {{"D11", RoundedRectangle(0.08 * kInch, 0.05 * kInch, 0.015 * kInch)},
      {"D13", RegularPolygon(0.08 * kInch, 6) - Disc(0.03 * kInch)},
      {"D14", Thermal(0.09 * kInch, 0.06 * kInch, 0.015 * kInch)},
      {"D15", Disc(0.06 * kInch) - Disc(0.025 * kInch)}},
     4 * 0.5 * 0.1 * 25.4 * 25.4,
     "",
     "Weggelassen: Füllungen, Aussparungen"},
    // A plane of 20 x 15 mm with clear windows, one with an arc, and inside them a dark
    // island of 2 x 2 mm, a pad and a 1 x 0.6 mm rectangle drawn 2 mm up and across: the
    // area it sweeps is a region too.
    {"clear-mm.gbr",
     {},
     20 * 15 + 2 * 2 + (1.0 * 0.6 + 2 * 0.6 + 2 * 1.0),
     "Weggelassen: klare Polarität",
     "Weggelassen: Füllungen, klare Polarität"},
};

using ExtendedBoardsDxf = DxfTest;

TEST_F(ExtendedBoardsDxf, EachBoardPassesTheAuditWithItsPadBlocksAndSaysWhatItLeftOut) {
  for (const BoardCase& board : kBoards) {
    SCOPED_TRACE(board.file);
    dir_.Write("BOARD.GBR", SetBoard(board.file));
    TDxfConverter dxf(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GBR"));
    dxf.Convert();
    ASSERT_FALSE(dxf.Aborted());
    const DxfReport report = CheckDxf(OutputPath("BOARD.DXF"));
    ASSERT_TRUE(AuditClean(report)) << report.Json;
    std::set<std::string> blocks;
    for (const auto& [name, entities] : report.Blocks)
      if (name.starts_with("D")) blocks.insert(name);
    std::set<std::string> inserted;
    for (const DxfInsertSeen& insert : report.Inserts)
      if (insert.Name.starts_with("D")) inserted.insert(insert.Name);
    std::set<std::string> expected;
    for (const auto& [name, area] : board.blocks) {
      expected.insert(name);
      // Filled to the pad's area within what the arcs' chords take off.
      EXPECT_NEAR(report.SolidArea.contains(name) ? report.SolidArea.at(name) : 0.0, area, area * 0.01)
          << name;
    }
    EXPECT_EQ(blocks, expected) << report.Json;
    EXPECT_EQ(inserted, expected);
    // The zones of every copy, the clear windows in them left out.
    EXPECT_NEAR(report.SolidArea.at("*MODEL"), board.zoneArea, 1e-3) << report.Json;
    EXPECT_EQ(Row9(ui_), Said(board.dxfLeftOut));
  }
}

using ExtendedBoardsBld = BldTest;

TEST_F(ExtendedBoardsBld, EachBoardReadsBackAndSaysOnceWhatItLeftOut) {
  for (const BoardCase& board : kBoards) {
    SCOPED_TRACE(board.file);
    dir_.Write("BOARD.GBR", SetBoard(board.file));
    TBldConverter bld(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GBR"));
    bld.Convert();
    ASSERT_FALSE(bld.Aborted());
    const BldFile file = Output();
    EXPECT_EQ(file.Problem, "");
    EXPECT_GT(file.Items.size(), 10u) << DumpItems(file);
    EXPECT_EQ(Row9(ui_), Said(board.bldLeftOut));
  }
}

}  // namespace
}  // namespace kovran::test

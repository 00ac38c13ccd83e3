// DXF outputs judged by a real reader: every drawing loads in ezdxf, its audit finds
// nothing, and it holds the layers, blocks, entities and inserts it should.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dxf_fixture.h"
#include "settings/settings.h"
#include "support/ezdxf_check.h"

namespace kovran::test {
namespace {

using Counts = std::map<std::string, int>;

struct Board {
  std::string name;
  // Runs after SetUp and before the conversion, so its settings hold for this board. It gets the
  // fixture because a board may write its own template; null leaves the defaults.
  std::function<void(DxfTest&)> prepare;
  std::vector<std::string> statements;
  std::vector<std::string> layers;
  // Block name to the number of entities of each type inside it. The maps are compared whole, so
  // an extra block fails as well as a missing one.
  std::map<std::string, Counts> blocks;
  Counts entities;                                      // model space, by type
  Counts entityLayers;                                  // model space, by layer
  // One number serves both axes, since the inserts expected here are scaled equally in X and Y.
  std::vector<std::pair<std::string, double>> inserts;  // block and scale, in order
};

std::string InsertsText(const DxfReport& report) {
  std::string text;
  for (const DxfInsertSeen& i : report.Inserts)
    text += " " + i.Name + "@" + std::to_string(i.XScale) + "/" + std::to_string(i.YScale);
  return text;
}

// A failed ASSERT leaves this function but not the calling loop, so the remaining boards are still
// checked; the trace tells which board failed.
void ExpectBoard(DxfTest& test, const Board& board) {
  SCOPED_TRACE(board.name);
  const DxfReport report = CheckDxf(test.OutputPath());
  ASSERT_TRUE(AuditClean(report)) << report.Json;
  // AC1009 is the version mark of DXF release 12.
  EXPECT_EQ(report.Version, "AC1009");
  EXPECT_EQ(report.Layers, board.layers);
  std::map<std::string, Counts> blocks(report.Blocks.begin(), report.Blocks.end());
  EXPECT_EQ(blocks, board.blocks);
  EXPECT_EQ(report.Entities, board.entities);
  EXPECT_EQ(report.EntityLayers, board.entityLayers);
  // The loop below indexes both lists by the same number, so unequal lengths must stop here.
  ASSERT_EQ(report.Inserts.size(), board.inserts.size()) << InsertsText(report);
  for (std::size_t n = 0; n < board.inserts.size(); ++n) {
    EXPECT_EQ(report.Inserts[n].Name, board.inserts[n].first) << n;
    EXPECT_NEAR(report.Inserts[n].XScale, board.inserts[n].second, 1e-9) << n;
    EXPECT_NEAR(report.Inserts[n].YScale, board.inserts[n].second, 1e-9) << n;
  }
}

// Layer 0 holds the inserts, UNTEN the tracks and AUGEN the pads drawn in place. A pad inserted as
// a block is thus counted on layer 0 in model space, although the block's own lines lie on AUGEN.
const std::vector<std::string> kLayers = {"0", "UNTEN", "AUGEN"};

// In the Flash'n Fly board the three moves after the D11 flash flash again, which makes four
// inserts. The D02 ends this, so the move to X300Y300 adds none.
TEST_F(DxfTest, EveryDrawingLoadsAndAuditsCleanInEzdxf) {
  // In the first board 11 pads are flashed. D12 and D13 are drawn in place, leaving 9 inserts and
  // two polylines on AUGEN. The D10 track of two segments and the D21 track add one polyline each
  // on UNTEN, so there are four polylines in model space.
  const std::vector<Board> boards = {
      {"every aperture shape",
       nullptr,
       {"G90",       "D10",          "X0Y0D03",   "D11", "X100Y0D03", "D12",          "X200Y0D03",  "D13",
        "X300Y0D03", "D14",          "X400Y0D03", "D15", "X500Y0D03", "D16",          "X600Y0D03",  "D17",
        "X700Y0D03", "D18",          "X800Y0D03", "D19", "X900Y0D03", "D21",          "X1000Y0D03", "D10",
        "X0Y0D02",   "X1000Y200D01", "X0Y200D01", "D21", "X0Y300D02", "X1000Y300D01", "M02"},
       kLayers,
       {{"RUND", {{"POLYLINE", 1}}},
        {"ACHTECK", {{"POLYLINE", 1}}},
        {"QUADRAT", {{"POLYLINE", 1}}},
        {"PASSER", {{"POLYLINE", 3}}},
        {"RING", {{"POLYLINE", 1}}},
        {"THERMAL", {{"POLYLINE", 4}}}},
       {{"INSERT", 9}, {"POLYLINE", 4}},
       {{"0", 9}, {"UNTEN", 2}, {"AUGEN", 2}},
       {{"RUND", 1.0},
        {"QUADRAT", 2.0},
        {"PASSER", 4.0},
        {"RING", 5.0},
        {"THERMAL", 6.0},
        {"ACHTECK", 7.0},
        {"RUND", 8.0},
        {"RUND", 0.0},
        {"QUADRAT", 1.0}}},
      {"arcs in both quadrant modes",
       nullptr,
       {"D10", "G74", "X0Y0D02", "G03X100Y100I100J0D01", "G02X200Y0I0J100D01", "G75", "X300Y0D02",
        "G03X300Y0I100J0D01", "G02X500Y0I100J0D01", "G03X700Y0I120J50D01", "X800Y0D01"},
       {"0", "UNTEN", "AUGEN"},
       {{"RUND", {{"POLYLINE", 1}}}},
       // G74: two quarter arcs; G75: a full circle, a half circle and an off-centre
       // statement that needs two arcs; then a straight piece
       {{"POLYLINE", 7}},
       {{"UNTEN", 7}},
       {}},
      {"Flash'n Fly",
       [](DxfTest&) { Settings.ConvertFlags = 1; },
       {"D11", "X0Y0D03", "X100Y0", "X200Y0", "Y100", "D02", "X300Y300", "D10", "X0Y500D02", "X500Y500D01"},
       kLayers,
       {{"RUND", {{"POLYLINE", 1}}}, {"QUADRAT", {{"POLYLINE", 1}}}},
       {{"INSERT", 4}, {"POLYLINE", 1}},
       {{"0", 4}, {"UNTEN", 1}},
       {{"QUADRAT", 2.0}, {"QUADRAT", 2.0}, {"QUADRAT", 2.0}, {"QUADRAT", 2.0}}},
      {"incremental coordinates",
       nullptr,
       {"G91", "D17", "X100Y100D03", "X100Y0D03", "X0Y100D03", "D10", "X0Y100D02", "X100Y0D01", "X0Y100D01",
        "G90", "X0Y0D02", "X50Y50D01"},
       kLayers,
       {{"RUND", {{"POLYLINE", 1}}}, {"ACHTECK", {{"POLYLINE", 1}}}},
       {{"INSERT", 3}, {"POLYLINE", 2}},
       {{"0", 3}, {"UNTEN", 2}},
       {{"ACHTECK", 7.0}, {"ACHTECK", 7.0}, {"ACHTECK", 7.0}}},
      {"a pad before any aperture select",
       nullptr,
       {"X0Y0D03", "D11", "X100Y0D03"},
       kLayers,
       {{"QUADRAT", {{"POLYLINE", 1}}}},
       {{"INSERT", 1}, {"POLYLINE", 1}},
       {{"0", 1}, {"AUGEN", 1}},
       {{"QUADRAT", 2.0}}},
      {"equal trace and pad layers",
       [](DxfTest&) {
         // Both names become KUPFER, so the D12 pad drawn in place and the track are counted
         // together as 2 on that layer.
         Settings.DxfTraceLayer = "Kupfer";
         Settings.DxfPadLayer = "kupfer";
       },
       {"D10", "X0Y0D03", "D12", "X100Y0D03", "X0Y0D02", "X100Y100D01"},
       {"0", "KUPFER"},
       {{"RUND", {{"POLYLINE", 1}}}},
       {{"INSERT", 1}, {"POLYLINE", 2}},
       {{"0", 1}, {"KUPFER", 2}},
       {{"RUND", 1.0}}},
      {"layer names with blanks and umlauts",
       [](DxfTest&) {
         // The names are expected back from the reader with capital umlauts and the blank kept,
         // with the track on the first and the D12 pad on the second.
         Settings.DxfTraceLayer = "Lötseite unten";
         Settings.DxfPadLayer = "Bestückung";
       },
       {"D10", "X0Y0D03", "D12", "X100Y0D03", "X0Y0D02", "X100Y100D01"},
       {"0", "LÖTSEITE UNTEN", "BESTÜCKUNG"},
       {{"RUND", {{"POLYLINE", 1}}}},
       {{"INSERT", 1}, {"POLYLINE", 2}},
       {{"0", 1}, {"LÖTSEITE UNTEN", 1}, {"BESTÜCKUNG", 1}},
       {{"RUND", 1.0}}},
      {"a long template with lines of its own",
       [](DxfTest& test) {
         // These three lines must be dropped: copied into the drawing, they would break its strict
         // alternation of group code and value.
         std::vector<std::string> lines = {"& eigene Zeile", "&SONST", "&"};
         // 4990 comment pairs put 9980 lines before the tables, so the layer entries come only
         // after a long stretch of copied text.
         for (int n = 0; n < 4990; ++n) lines.insert(lines.end(), {"999", "Kommentar " + std::to_string(n)});
         const std::vector<std::string> tables = CrLfLines(ShippedTemplate());
         // The shipped tables go last and complete the drawing; without them the layers expected
         // below would not be defined.
         lines.insert(lines.end(), tables.begin(), tables.end());
         test.WriteTemplate(lines);
       },
       {"D10", "X0Y0D03"},
       kLayers,
       {{"RUND", {{"POLYLINE", 1}}}},
       {{"INSERT", 1}},
       {{"0", 1}},
       {{"RUND", 1.0}}},
  };
  for (const Board& board : boards) {
    // Has to come before prepare, so that one board's settings and template do not reach the next.
    SetUp();
    if (board.prepare) board.prepare(*this);
    auto dxf = Convert(board.statements);
    EXPECT_FALSE(dxf->Aborted()) << board.name << Listing(ui_.MessageTexts());
    ExpectBoard(*this, board);
  }
}

// Shows that the checker can fail at all; otherwise the clean results of the other test would
// prove nothing.
TEST_F(DxfTest, CheckerRejectsABrokenDrawing) {
  Convert({"D10", "X0Y0D03"});
  std::string text = Output();
  text.replace(text.find("ENTITIES"), 8, "ENTITIEZ");
  // Keeping the first half cuts off the end of the drawing, including its "EOF".
  dir_.Write("BROKEN.DXF", text.substr(0, text.size() / 2));
  EXPECT_FALSE(AuditClean(CheckDxf(dir_.File("BROKEN.DXF"))));
}

}  // namespace
}  // namespace kovran::test

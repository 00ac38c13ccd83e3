// The extended Gerber file as gerbv draws it against the PostScript page of the same
// board and settings as Ghostscript draws it: the same picture within two pixels on
// every edge at 1200 dpi, and no word from either reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gbr_fixture.h"
#include "settings/settings.h"
#include "support/file_text.h"

namespace kovran::test {
namespace {

/// Every shape of the table flashed, tracks of round, square (along the axes, slanted,
/// of no length) and rectangular apertures, arcs in both quadrant modes and both
/// directions (also of a square aperture), incremental moves and flashes, and a row
/// flashed on the fly.
const std::vector<std::string> kEveryShapeBoard = {
    "G90", "D10", "X0Y0D02", "X1000Y0D01", "X1000Y500D01", "X1400Y900D01",
    // square: along an axis, slanted, no length
    "D11", "X0Y800D02", "X800Y800D01", "X1200Y1100D01", "X1500Y700D02", "X1500Y700D01",
    // rectangle and oval draw round-ended lines of their width
    "D12", "X1700Y0D02", "X2200Y300D01", "D13", "X1700Y500D02", "X2200Y500D01",
    // one flash of every shape, also the unknown code 9
    "D10", "X100Y1500D03", "D11", "X350Y1500D03", "D12", "X600Y1500D03", "D13", "X900Y1500D03", "D14",
    "X1200Y1500D03", "D15", "X1500Y1500D03", "D16", "X1800Y1500D03", "D17", "X2100Y1500D03", "D18",
    "X2400Y1500D03", "D20", "X2400Y1200D03",
    // multi-quadrant arcs: counter-clockwise and clockwise half circles
    "G75", "D10", "X0Y2000D02", "G03X400Y2000I200J0D01", "G02X800Y2000I200J0D01",
    // single-quadrant arcs: a clockwise and a counter-clockwise quarter
    "G74", "X1000Y2000D02", "G02X1200Y2200I200J0D01", "X1400Y2000D02", "G03X1600Y2200I0J200D01",
    // an arc of a square aperture: square-cut ends
    "G75", "D11", "X1900Y2000D02", "G03X2300Y2000I200J0D01",
    // incremental moves, draws and flashes
    "G91", "X300Y0D02", "D18", "X0Y-300D03", "X0Y-400D03", "D10", "X200Y0D02", "X0Y400D01", "X-100Y100D01",
    "G90",
    // on the fly: one D03, then every point flashes
    "D17", "X100Y300D03", "X300Y300", "X500Y300", "X700Y300", "D02", "M02"};

TEST_F(GbrTest, TheGeneratedBoardIsThePageInEveryOutputVariant) {
  struct Row {
    const char* label;
    std::uint16_t options;  // bit 0 inverse, bit 1 mirrored
    double hole;            // PsInnerDiameter, mm
  };
  const std::vector<Row> rows = {
      {"normal", 0, 0.0},    {"inverse", 1, 0.0},
      {"mirrored", 2, 0.0},  {"inverse and mirrored", 3, 0.0},
      {"pad holes", 0, 0.6}, {"pad holes, inverse and mirrored", 3, 0.6},
  };
  Settings.ConvertFlags = 1;  // Flash'n Fly
  // Centred: a page placed at its margin cuts the inverse box at the page's edge when
  // mirrored, for it rounds the board's shift to whole millimetres.
  Settings.PsAlign = 1;
  for (const Row& row : rows) {
    Settings.PsOptions = row.options;
    Settings.PsInnerDiameter = row.hole;
    EXPECT_EQ(PageAgainstGerber(kEveryShapeBoard), "") << row.label;
  }
}

TEST_F(GbrTest, TheShippedExampleIsItsPage) {
  const std::string examples = std::string(KOVRAN_SOURCE_DIR) + "/examples/";
  const std::string config = ReadFile(examples + "EXAMPLE.CFG");
  ASSERT_EQ(config.size(), TSettings::kRecordSize);
  TSettings::Record record;
  std::copy(config.begin(), config.end(), reinterpret_cast<char*>(record.data()));
  Settings = TSettings::Decode(record);
  dir_.Write("BOARD.GRB", ReadFile(examples + "BOARD.GRB"));
  dir_.Write("BOARD.TOO", ReadFile(examples + "BOARD.TOO"));
  EXPECT_EQ(PageAgainstGerberFile(), "");
  // The header names the board and the TOOL file its apertures came from.
  ASSERT_FALSE(GbrLines().empty());
  EXPECT_EQ(GbrLines().front(), "G04 Gerber-X von kovran aus BOARD.GRB, Blenden aus BOARD.TOO*");
}

TEST_F(GbrTest, TheComparisonSeesAWrongShape) {
  // The page with a square pad against the Gerber file with a round pad of its size.
  ASSERT_FALSE(Convert({"D11", "X500Y500D03", "M02"})->Aborted());
  ASSERT_FALSE(ConvertGbr({"D10", "X500Y500D03", "M02"}, "ROUND.GRB")->Aborted());
  const GsResult page = RenderPostScript(dir_.File("BOARD.PS"), kCompareDpi);
  const GerbvResult gerber = RenderGerber(dir_.File("ROUND.GBR"), kCompareDpi);
  ASSERT_TRUE(gerber.Clean()) << gerber.Log;
  EXPECT_NE(Differences(page, gerber), "");
}

}  // namespace
}  // namespace kovran::test

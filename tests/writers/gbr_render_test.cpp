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
    EXPECT_EQ(PageAgainstGerber(EveryShapeBoard()), "") << row.label;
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

// The extent pass: the output window and the pad corner in millimetres, the used
// D-codes, and the window rows of the progress window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apertures/aperture_table.h"
#include "engine_fixture.h"
#include "gerber/conversion_driver.h"
#include "settings/settings.h"

namespace kovran::test {
namespace {

// Rounding noise of the arc samples (sin 2π is not 0) prints as 0.
double Clean(double v) { return v > -1e-9 && v < 1e-9 ? 0.0 : v; }

std::string Window(const TConverter& c) {
  char text[160];
  std::snprintf(text, sizeof text, "X %g..%g Y %g..%g pads %g %g", Clean(c.Extents().XMin),
                Clean(c.Extents().XMax), Clean(c.Extents().YMin), Clean(c.Extents().YMax),
                Clean(c.Extents().PadMinX), Clean(c.Extents().PadMinY));
  return text;
}

class ExtentPass : public EngineTest {};

TEST_F(ExtentPass, StatementsGiveThisWindowAndPadCorner) {
  struct ExtentCase {
    std::vector<std::string> statements;
    double resolution;
    std::string expected;
    bool flashNFly = false;
  };
  const ExtentCase cases[] = {
      {{"X0Y0D02", "X1000Y500D01"}, 0.0254, "X 0..25.4 Y 0..12.7 pads 0 0"},
      {{"X-100Y-200D02", "X-300Y-50D01"}, 1, "X -300..-100 Y -200..-50 pads -300 -200"},
      {{"X100Y200D03"}, 0.0254, "X 2.54..2.54 Y 5.08..5.08 pads 2.54 5.08"},
      // Sizes are not added: a 1 mm line along X has height 0.
      {{"D10", "X0Y0D02", "X10Y0D01"}, 1, "X 0..10 Y 0..0 pads 0 0"},
      // The half circle below the chord: the sample at k = 5 is its bottom.
      {{"G75", "X0Y0D02", "G03X1000Y0I500J0D01"}, 0.0254, "X 0..25.4 Y -12.7..0 pads 0 -12.7"},
      // An arc inside the window so far leaves it; one reaching out widens it by its
      // samples only (the upper half circle of centre 1000, 1000 and radius 500).
      {{"G75", "X0Y0D02", "X2000Y2000D01", "X1500Y1000D02", "G03X500Y1000I-500J0D01"},
       1,
       "X 0..2000 Y 0..2000 pads 0 0"},
      {{"G75", "X0Y0D02", "X2000Y1200D01", "X1500Y1000D02", "G03X500Y1000I-500J0D01"},
       1,
       "X 0..2000 Y 0..1500 pads 0 0"},
      {{"G75", "X0Y600D02", "X2000Y2000D01", "X1500Y1000D02", "G03X500Y1000I-500J0D01"},
       1,
       "X 0..2000 Y 600..2000 pads 0 600"},
      {{"G75", "X1200Y0D02", "X1800Y2000D01", "X1500Y1000D02", "G03X500Y1000I-500J0D01"},
       1,
       "X 500..1800 Y 0..2000 pads 500 0"},
      // The program-end statement is counted.
      {{"X0Y0D02", "X10Y10D01", "X5000Y5000D03M02", "X9000Y9000D03"},
       1,
       "X 0..5000 Y 0..5000 pads 5000 5000"},
      // A D01 without coordinates counts its point; moves alone count nothing.
      {{"X7Y8D02", "D01"}, 1, "X 7..7 Y 8..8 pads 7 8"},
      {{"X7Y8D02", "X9Y9D02"}, 1, "X 0..0 Y 0..0 pads 0 0"},
      {{}, 1, "X 0..0 Y 0..0 pads 0 0"},
      // Flashes only lower the pad corner; draws do not.
      {{"X50Y60D03", "X0Y0D02", "X100Y100D01"}, 1, "X 0..100 Y 0..100 pads 50 60"},
      {{"D10", "X5Y5D03", "X1Y9", "X9Y1"}, 1, "X 1..9 Y 1..9 pads 1 1", true},
      {{"D10", "X5Y5D03", "X1Y9", "X9Y1"}, 1, "X 5..5 Y 5..5 pads 5 5"},
      // M30: the origin is the current point (500, 700), so X100Y100 is (600, 800).
      {{"X500Y700D02", "M30", "X100Y100D03"}, 1, "X 600..600 Y 800..800 pads 600 800"},
      {{"G91", "X10Y0D02", "X10Y0D03"}, 1, "X 20..20 Y 0..0 pads 20 0"},
  };
  for (const ExtentCase& c : cases) {
    Settings.GerberResolution = c.resolution;
    Settings.ConvertFlags = c.flashNFly ? 1 : 0;
    auto converter = Converter(c.statements);
    ConversionDriver(*converter).RunConversion();
    EXPECT_FALSE(converter->Aborted());
    EXPECT_EQ(Window(*converter), c.expected) << "statements: " << Joined(c.statements);
  }
}

TEST_F(ExtentPass, ShowsTheWindowInRowsThreeToFive) {
  Settings.GerberResolution = 0.0254;
  auto converter = Converter({"X-100Y0D02", "X492Y-3937D01"});
  ConversionDriver(*converter).RunConversion();
  EXPECT_EQ(ui_.RowText(3), " Ausgabe-Fenster (mm)");
  EXPECT_EQ(ui_.RowText(4), " Xmin = -2.5       Ymin = -100.0");
  EXPECT_EQ(ui_.RowText(5), " Xmax = 12.5       Ymax = 0.0");
  // Each value is left-aligned in its field of 8, blanks behind it.
  std::vector<std::string> texts;
  for (const ScriptedUI::WrittenText& t : ui_.Windows[0]->Texts)
    if (t.Y >= 3)
      texts.push_back(std::to_string(t.X) + "," + std::to_string(t.Y) + "," + std::to_string(t.Color) + ":" +
                      t.Text);
  EXPECT_EQ(Joined(texts),
            "2,3,2:Ausgabe-Fenster (mm) | 2,4,1:Xmin = | 9,4,1:-2.5     | 20,4,1:Ymin = | 27,4,1:-100.0   | "
            "2,5,1:Xmax = | 9,5,1:12.5     | 20,5,1:Ymax = | 27,5,1:0.0     ");
}

TEST_F(ExtentPass, AnUnknownStatementIsReportedAndStopsTheConversion) {
  auto converter = Convert({"X10Y10D02", "X20Y20D01", "G04COMMENT", "X30Y30D01"});
  EXPECT_TRUE(converter->Aborted());
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text, "Unbekannter Befehl in Gerber-Datei :G04COMMENT");
  EXPECT_EQ(ui_.Messages[0].Kind, MessageKind::Error);
  EXPECT_EQ(ui_.Messages[0].Buttons, unsigned{mbOK});
  EXPECT_EQ(ui_.RowText(3), "");
  EXPECT_DOUBLE_EQ(converter->Extents().XMax, 20.0);  // converted, not shown
  EXPECT_TRUE(Primitives(*converter).empty());
  EXPECT_TRUE(ui_.UsedListTitles.empty());
}

TEST_F(ExtentPass, RecordsEveryUsedDCodeAlsoWithoutADraw) {
  auto converter = Convert({"D12", "D10", "X1Y1D03", "D10", "D07", "D99", "D100"});
  std::vector<std::string> names;
  for (std::size_t i = 0; i < converter->Tables().UsedApertures->Count(); ++i)
    names.push_back(converter->Tables().UsedApertures->Get(i).NameText());
  EXPECT_EQ(Joined(names), "D10 | D100 | D12 | D99");
  EXPECT_FALSE(converter->Tables().AllDefined);  // D99 and D100 are in no table
  TAperture d12;
  ASSERT_TRUE(converter->Tables().UsedApertures->FindDCode(12, d12));
  EXPECT_EQ(d12.SizeX, 2.0);
  EXPECT_EQ(d12.Shape, ApertureShape::Rectangle);
}

}  // namespace
}  // namespace kovran::test

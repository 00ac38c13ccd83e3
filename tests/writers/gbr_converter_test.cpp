// The extended Gerber writer's file: the coordinate format that holds the input's
// resolution, the header, the apertures it defines, the input's coordinates exactly,
// the aborted-output rule, and extended primitives as gerbv draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "aborted_output.h"
#include "apertures/aperture.h"
#include "gbr_fixture.h"
#include "settings/settings.h"
#include "writers/gbr_format.h"
#include "writers/shape_outlines.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

TEST(GbrFormat, TheCoarsestUnitThatHoldsTheResolutionExactly) {
  struct Row {
    double resolution;  // mm per Gerber unit
    const char* fs;
    const char* mo;
    double steps;  // per Gerber unit
    bool exact;
  };
  const std::vector<Row> rows = {
      {0.0254, "%FSLAX65Y65*%", "%MOIN*%", 100, true},        // a mil
      {0.00254, "%FSLAX65Y65*%", "%MOIN*%", 10, true},        // a tenth of a mil
      {0.000254, "%FSLAX65Y65*%", "%MOIN*%", 1, true},        // 10^-5 inch
      {0.01, "%FSLAX65Y65*%", "%MOMM*%", 1000, true},         // 10 µm
      {0.001, "%FSLAX65Y65*%", "%MOMM*%", 100, true},         // 1 µm
      {0.0000254, "%FSLAX66Y66*%", "%MOIN*%", 1, true},       // 10^-6 inch
      {0.0001, "%FSLAX65Y65*%", "%MOMM*%", 10, true},         // 0.1 µm
      {0.000001, "%FSLAX66Y66*%", "%MOMM*%", 1, true},        // 1 nm
      {0.0254000001, "%FSLAX65Y65*%", "%MOIN*%", 100, true},  // as a six-byte real holds a mil
      {0.0033, "%FSLAX65Y65*%", "%MOMM*%", 330, true},
      {0.00000033, "%FSLAX66Y66*%", "%MOMM*%", 0.33, false},  // finer than any format: nearest step
  };
  for (const Row& row : rows) {
    const GbrFormat format = ChooseGbrFormat(row.resolution);
    EXPECT_EQ(format.FsLine(), row.fs) << row.resolution;
    EXPECT_EQ(format.MoLine(), row.mo) << row.resolution;
    EXPECT_NEAR(format.StepsPerGerberUnit, row.steps, 1e-9) << row.resolution;
    EXPECT_EQ(format.Exact, row.exact) << row.resolution;
  }
}

class GbrConvert : public GbrTest {};

TEST_F(GbrConvert, TheFileOpensWithItsHeaderAndEndsWithM02) {
  ASSERT_FALSE(ConvertGbr({"D10", "X100Y200D03", "M02"})->Aborted());
  const std::vector<std::string> lines = GbrLines();
  ASSERT_GE(lines.size(), 6u);
  const std::vector<std::string> head(lines.begin(), lines.begin() + 5);
  EXPECT_EQ(head, (std::vector<std::string>{"G04 Gerber-X von kovran aus BOARD.GRB, Blenden aus KOVRAN.COD*",
                                            "G04 #@! TF.GenerationSoftware,kovran,kovran," KOVRAN_VERSION "*",
                                            "%FSLAX65Y65*%", "%MOIN*%", "G75*"}));
  EXPECT_EQ(lines.back(), "M02*");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "M02*"), 1);
  EXPECT_EQ(ui_.RowText(6), " Ausgabe-Dateiformat : Gerber-X (RS-274-X)");
  EXPECT_EQ(ui_.RowText(10), " Konversion beendet.");
  for (const std::string& line : lines) EXPECT_EQ(line.find("FileFunction"), std::string::npos) << line;
}

TEST_F(GbrConvert, CoordinatesAreTheInputsInWholeSteps) {
  // One mil is 100 steps of 10^-5 inch; incremental moves come out absolute.
  ASSERT_FALSE(ConvertGbr({"D10", "X12345Y-678D03", "G91", "X-345Y678D03", "X1Y1D03", "M02"})->Aborted());
  const std::vector<std::string> lines = GbrLines();
  for (const char* flash : {"X1234500Y-67800D03*", "X1200000Y0D03*", "X1200100Y100D03*"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), flash), lines.end()) << flash;
}

TEST_F(GbrConvert, EveryShapeIsDefinedOnceAndTracksShareTheFlashesApertures) {
  ASSERT_FALSE(ConvertGbr({"D10", "X0Y0D03", "X100Y0D01", "D11", "X0Y100D03", "X200Y100D01", "D12",
                           "X0Y200D03", "X100Y250D01", "D13", "X0Y300D03", "D17", "X0Y400D03", "D15",
                           "X0Y500D03", "D10", "X300Y0D03", "M02"})
                   ->Aborted());
  std::vector<std::string> definitions;
  for (const std::string& line : GbrLines())
    if (line.starts_with("%ADD")) definitions.push_back(line);
  // In the header, for the used D-codes in the table's order, each flash's aperture and
  // then its track's: D10 round 1.27, D11 square 1.27 (flash and the track along X), D12
  // rectangle 2.54 × 1.27 and its track of 2.54, D13 oval (its track that of D12), D15
  // the ring of 4 mm (4 × 0.95 ± 4 × 0.05) and its track, D17 octagon across its flats
  // of 1.27 (its track that of D10). D14, D16 and D18 are not used.
  EXPECT_EQ(definitions,
            (std::vector<std::string>{"%ADD10C,0.05*%", "%ADD11R,0.05X0.05*%", "%ADD12R,0.1X0.05*%",
                                      "%ADD13C,0.1*%", "%ADD14O,0.1X0.05*%", "%ADD15C,0.15748X0.141732*%",
                                      "%ADD16C,0.15748*%", "%ADD17P,0.05412X8X22.5*%"}));
  // Every aperture is defined before the drawing starts.
  const std::vector<std::string> lines = GbrLines();
  const auto firstDraw = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.ends_with("D01*") || l.ends_with("D03*");
  });
  EXPECT_TRUE(
      std::none_of(firstDraw, lines.end(), [](const std::string& l) { return l.starts_with("%AD"); }));
}

TEST_F(GbrConvert, AnAbortedConversionLeavesThePreviousOutput) {
  ExpectAbortsLeaveThePreviousOutput(dir_, ui_, "BOARD.GBR", "D18",
                                     [this](const std::vector<std::string>& s) { return ConvertGbr(s); });
}

TEST_F(GbrConvert, ABoardBeyondTheFormatIsRefusedAndTheOldFileStays) {
  // One Gerber unit of an inch: 2·10^7 inch is past six integer digits.
  Settings.GerberResolution = 25.4;
  dir_.Write("BOARD.GBR", "previous output");
  auto gbr = ConvertGbr({"D10", "X0Y0D03", "X20000000Y0D03", "M02"});
  EXPECT_TRUE(gbr->Aborted());
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Koordinaten zu groß für das Gerber-X-Format !"});
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
  EXPECT_EQ(dir_.Read("BOARD.GBR"), "previous output");
}

/// A writer that hands every flash on as the composite of its outlines and every track
/// as a region, as the extended Gerber reader does for its macros and regions.
class CompositeWriter : public TGbrConverter {
 public:
  using TGbrConverter::TGbrConverter;

  void DrawLine(double x1, double y1, double x2, double y2, double width) override {
    if (SquareAperture()) return TGbrConverter::DrawLine(x1, y1, x2, y2, width);
    FillRegion(RoundEndedLine(x1, y1, x2, y2, width));
  }
  void FlashRound(double x, double y, double size) override { Composite(0, x, y, size, 0); }
  void FlashSquare(double x, double y, double size) override { Composite(2, x, y, size, 0); }
  void FlashOctagon(double x, double y, double size) override { Composite(1, x, y, size, 0); }
  void FlashRing(double x, double y, double size) override { Composite(5, x, y, size, 0); }
  void FlashThermal(double x, double y, double size) override { Composite(6, x, y, size, 0); }
  void FlashTarget(double x, double y, double size) override { Composite(4, x, y, size, 0); }
  void FlashRectangle(double x, double y, double w, double h) override { Composite(3, x, y, w, h); }
  void FlashOval(double x, double y, double w, double h) override { Composite(7, x, y, w, h); }

  /// Flashes of this size are cut out of what lies beneath (clear polarity).
  double ClearSize = -1.0;

 private:
  void Composite(std::int16_t shape, double x, double y, double size, double sizeY) {
    CompositeShape outlines = ShapeOutlines(shape, size, sizeY, 0.0);
    auto [it, added] =
        codes_.try_emplace({shape, size, sizeY}, static_cast<std::int16_t>(codes_.size() + 10));
    outlines.DCode = it->second;
    const bool clear = std::abs(size - ClearSize) < 1e-6 * size;
    if (clear) SetPolarity(true);
    FlashComposite(x, y, outlines);
    if (clear) SetPolarity(false);
  }
  std::map<std::tuple<std::int16_t, double, double>, std::int16_t> codes_;
};

TEST_F(GbrConvert, CompositeFlashesAndRegionsAreThePagesShapes) {
  const std::vector<std::string> board = {
      "D10",           "X0Y0D02",      "X1000Y300D01",  "D12",          "X0Y500D02",
      "X900Y500D01",   "D10",          "X100Y1000D03",  "D11",          "X350Y1000D03",
      "D12",           "X600Y1000D03", "D13",           "X900Y1000D03", "D14",
      "X1200Y1000D03", "D15",          "X1200Y1300D03", "D16",          "X1200Y1600D03",
      "D17",           "X100Y1300D03", "D13",           "X400Y1300D03", "M02"};
  // Normal and mirrored; gerbv clears its whole picture for a macro with an unexposed
  // part flashed in clear polarity, so inverse output is not compared here.
  for (const int options : {0, 2}) {
    Settings.PsOptions = static_cast<std::uint16_t>(options);
    Settings.PsAlign = 1;
    ASSERT_FALSE(Convert(board)->Aborted());
    auto gbr = std::make_unique<CompositeWriter>(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GRB"));
    gbr->Convert();
    ASSERT_FALSE(gbr->Aborted());
    const GsResult page = RenderPostScript(dir_.File("BOARD.PS"), kCompareDpi);
    const GerbvResult gerber = RenderGerber(dir_.File("BOARD.GBR"), kCompareDpi);
    ASSERT_TRUE(gerber.Clean()) << gerber.Log;
    EXPECT_EQ(Differences(page, gerber), "") << "options " << options;
  }
}

TEST_F(GbrConvert, AClearFlashCutsWhatLiesBeneath) {
  WriteGerber({"D18", "X500Y500D03", "D10", "X500Y500D03", "M02"});
  for (const int options : {0, 1}) {
    Settings.PsOptions = static_cast<std::uint16_t>(options);
    auto gbr = std::make_unique<CompositeWriter>(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GRB"));
    gbr->ClearSize = 1.27 * gbr->Format().StepsPerMm;
    gbr->Convert();
    ASSERT_FALSE(gbr->Aborted());
    const GerbvResult gerber = RenderGerber(dir_.File("BOARD.GBR"), kCompareDpi);
    ASSERT_TRUE(gerber.Clean()) << gerber.Log;
    // The 2.54 mm disc with a hole of 1.27 mm: light at its centre, dark half-way out;
    // inverse output the other way round, on its box.
    const PixelBox box = gerber.Picture.DarkBox();
    const int cx = (box.X0 + box.X1) / 2;
    const int cy = (box.Y0 + box.Y1) / 2;
    const int halfWayOut = static_cast<int>(0.95 / 25.4 * kCompareDpi);
    EXPECT_EQ(gerber.Picture.DarkAt(cx, cy), options == 1) << options;
    EXPECT_EQ(gerber.Picture.DarkAt(cx + halfWayOut, cy), options == 0) << options;
  }
}

}  // namespace
}  // namespace kovran::test

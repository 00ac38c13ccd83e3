// The PostScript writer's primitives of extended Gerber files (regions, composite
// flashes, clear polarity), driven directly after a small file's own drawing and
// rendered by Ghostscript with the shipped prolog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "extended_shapes.h"
#include "panel/panel_model.h"
#include "ps_fixture.h"
#include "settings/settings.h"
#include "support/ghostscript.h"
#include "writers/ps_page.h"

namespace kovran::test {
namespace {

/// A PostScript writer of an extended Gerber file that draws Extra after the file's own
/// statements, in the same pass, and counts its passes.
class ExtendedPsConverter : public TPsConverter {
 public:
  using Draw = std::function<void(ExtendedPsConverter&)>;

  ExtendedPsConverter(const std::string& gerber, Draw extra, PsOutput output)
      : TPsConverter(" Konvertiere Gerber-Daten ", gerber, output), extra_(std::move(extra)) {
    extendedGerber_ = true;
  }

  void EndPass() override {
    ++Passes;
    if (!Aborted()) extra_(*this);
    TPsConverter::EndPass();
  }

  /// Millimetres on the board to drawing units, and sizes.
  double X(double mm) const { return mm * kMmToDrawingUnits + Scale().OffsetX; }
  double Y(double mm) const { return mm * kMmToDrawingUnits + Scale().OffsetY; }
  double Size(double mm) const { return mm * Scale().SizeScale; }
  Outline OnBoard(const Outline& mm) const { return Placed(mm, kMmToDrawingUnits, X(0.0), Y(0.0)); }

  int Passes = 0;

 private:
  Draw extra_;
};

// The board: a dark line of 1.27 mm (D10) along its X axis from 0 to 50.8 mm; left
// aligned, the window's lower left lies at (8, 8) mm on the page, and the window of an
// extended file holds the line's width: the board's origin lies half of it further in.
const std::vector<std::string> kDarkLine = {"D10", "X0Y0D02", "X2000Y0D01"};
// The file's own apertures, as the table of the word-address boards has them.
const std::vector<std::pair<int, double>> kCircles = {{10, 1.27}, {18, 2.54}};
constexpr double kOrigin = 8.0 + 1.27 / 2;

class PsExtended : public PsTest {
 protected:
  std::unique_ptr<ExtendedPsConverter> Convert(ExtendedPsConverter::Draw extra,
                                               const std::vector<std::string>& statements = kDarkLine,
                                               bool panelMode = false) {
    dir_.Write("BOARD.GRB", ExtendedGerberText(0.0254, kCircles, statements));
    auto ps = std::make_unique<ExtendedPsConverter>(
        dir_.File("BOARD.GRB"), std::move(extra),
        panelMode ? PsOutput::Piece(NextPieceNumber()) : PsOutput::Page());
    ps->Convert();
    return ps;
  }

  GsResult Render(int dpi) const { return RenderPostScript(dir_.File("BOARD.PS"), dpi); }

  /// Whether the page is dark at the board's point (X, Y) mm.
  static bool Dark(const GsResult& gs, double x, double y) {
    return gs.Page.DarkAt(kOrigin + x, kOrigin + y);
  }

  int Count(const std::string& line) const {
    int count = 0;
    for (const std::string& output : OutputLines()) count += output == line ? 1 : 0;
    return count;
  }
};

struct Probe {
  const char* where;
  double x, y;
  bool dark;
};

void ExpectProbes(const GsResult& gs, const std::vector<Probe>& probes, const std::string& label) {
  for (const Probe& p : probes) {
    EXPECT_EQ(gs.Page.DarkAt(kOrigin + p.x, kOrigin + p.y), p.dark) << label << ": " << p.where;
  }
}

TEST_F(PsExtended, RegionsAreFilledExactlyWithTheirHolesAndArcs) {
  // A square of 10 mm with a round hole of 4 mm around (25.4, 15); a half disc of radius
  // 4 mm around (10, 15), its arc counter-clockwise; a disc of 10 mm radius around
  // (45, 25).
  ASSERT_FALSE(Convert([](ExtendedPsConverter& ps) {
                 ps.FillRegion(ps.OnBoard(Placed(SquareWithHole(5.0, 2.0), 1.0, 25.4, 15.0)));
                 Outline half{14.0, 15.0, {{6.0, 15.0, true, 10.0, 15.0, false}, {14.0, 15.0}}};
                 ps.FillRegion(ps.OnBoard(half));
                 ps.FillRegion(ps.OnBoard(CircleOutline(45.0, 25.0, 10.0)));
               })->Aborted());
  const GsResult gs = Render(600);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  const double edge = 10.0 / std::numbers::sqrt2;  // the big disc's edge at 45°
  ExpectProbes(gs,
               {
                   {"square beside the hole", 25.4 + 3.5, 15.3, true},
                   {"square below the cut", 25.4 + 3.5, 14.7, true},
                   {"square's corner", 25.4 - 4.8, 15.0 + 4.8, true},
                   {"the hole's centre", 25.4, 15.0, false},
                   {"the hole near its edge", 25.4 - 1.8, 15.0, false},
                   {"outside the square", 25.4 + 5.3, 15.0, false},
                   {"half disc under its arc", 10.0, 15.0 + 3.8, true},
                   {"half disc, below its chord", 10.0, 15.0 - 0.3, false},
                   {"beside the arc", 10.0 + 3.2, 15.0 + 3.0, false},
                   {"disc just inside its edge", 45.0 + edge - 0.1, 25.0 + edge - 0.1, true},
                   {"disc just outside its edge", 45.0 + edge + 0.1, 25.0 + edge + 0.1, false},
               },
               "regions");
  // The square less its hole, exactly: arcs are not whole-degree chords.
  const double squareArea = 100.0 - std::numbers::pi * 4.0;
  const long squarePixels =
      gs.Page.DarkPixelsIn(kOrigin + 20.0, kOrigin + 9.5, kOrigin + 31.0, kOrigin + 20.5);
  EXPECT_NEAR(static_cast<double>(squarePixels) * gs.Page.PixelArea(), squareArea, 0.01 * squareArea);
  const double discArea = std::numbers::pi * 100.0;
  const long discPixels =
      gs.Page.DarkPixelsIn(kOrigin + 34.5, kOrigin + 14.5, kOrigin + 55.5, kOrigin + 35.5);
  EXPECT_NEAR(static_cast<double>(discPixels) * gs.Page.PixelArea(), discArea, 0.005 * discArea);
}

TEST_F(PsExtended, AnUnexposedPartTakesAwayOnlyFromThePartsBeforeIt) {
  // Over the dark line: a disc of 10 mm, a hole of 4 mm taken out of it, and a small
  // disc of 1 mm inside the hole after that; flashed twice, at 25.4 and at 40 mm.
  const CompositeShape shape = Composite(50, {{true, CircleOutline(0.0, 0.0, 5.0)},
                                              {false, CircleOutline(0.0, 0.0, 2.0)},
                                              {true, CircleOutline(0.0, 1.4, 0.5)}});
  ASSERT_FALSE(Convert([&](ExtendedPsConverter& ps) {
                 const CompositeShape units = Scaled(shape, kMmToDrawingUnits);
                 ps.SelectLayer(true);
                 ps.FlashComposite(ps.X(25.4), ps.Y(0.0), units);
                 ps.FlashComposite(ps.X(40.0), ps.Y(0.0), units);
               })->Aborted());
  EXPECT_EQ(Count("/D50 {"), 1) << "one procedure per D-code";
  // The board's origin lies 0.635 mm (50 units) into the window: its line's width.
  EXPECT_EQ(Count("  2050 50 D50") + Count("  3200 50 D50"), 2);
  const GsResult gs = Render(600);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  for (const double x : {25.4, 40.0}) {
    ExpectProbes(gs,
                 {
                     {"the line through the hole", x, 0.0, true},
                     {"the hole beside the line", x, -1.2, false},
                     {"the hole, right of the small disc", x + 1.2, 1.2, false},
                     {"the small disc after the hole", x, 1.4, true},
                     {"the ring", x, 3.5, true},
                     {"the ring on the left", x - 3.5, -1.0, true},
                     {"outside the flash", x, 5.4, false},
                 },
                 "flash at " + std::to_string(x));
  }
}

TEST_F(PsExtended, ClearPolarityPaintsTheBackgroundInOrderAndInverseSwapsIt) {
  const auto draw = [](ExtendedPsConverter& ps) {
    ps.SetPolarity(false);  // already dark: nothing to write
    ps.FillRegion(ps.OnBoard(RectangleOutline(5.0, 5.0, 20.0, 20.0)));
    ps.SetPolarity(true);
    ps.FillRegion(ps.OnBoard(RectangleOutline(8.0, 8.0, 12.0, 12.0)));
    ps.FlashRound(ps.X(16.0), ps.Y(16.0), ps.Size(2.0));
    ps.DrawLine(ps.X(25.0), ps.Y(-2.0), ps.X(25.0), ps.Y(2.0), ps.Size(0.5));  // across the dark line
    ps.SetPolarity(false);
    ps.FlashRound(ps.X(10.0), ps.Y(10.0), ps.Size(1.0));
  };
  for (const bool inverse : {false, true}) {
    Settings.PsOptions = inverse ? 1 : 0;
    ASSERT_FALSE(Convert(draw)->Aborted());
    EXPECT_EQ(Count("  1 pol"), 1);
    EXPECT_EQ(Count("  0 pol"), 1);
    const GsResult gs = Render(300);
    ASSERT_TRUE(gs.Clean()) << gs.Log;
    // On an inverse page the artwork is light and the background dark.
    const bool art = !inverse;
    ExpectProbes(gs,
                 {
                     {"the dark region", 6.0, 18.0, art},
                     {"the clear square in it", 9.0, 11.0, !art},
                     {"the clear flash in it", 16.0, 16.0, !art},
                     {"the dark flash over the clear square", 10.0, 10.0, art},
                     {"the clear line across the dark line", 25.0, 0.0, !art},
                     {"the dark line beside it", 27.0, 0.0, art},
                 },
                 inverse ? "inverse" : "normal");
  }
}

TEST_F(PsExtended, AnExtendedFileIsDrawnInOnePassInItsOwnOrder) {
  // With pad holes a word-address file paints the pads after the tracks; an extended
  // file keeps its order: the track drawn after the pad runs over the pad's hole.
  Settings.PsInnerDiameter = 0.8;
  const std::vector<std::string> padThenTrack = {"D18", "X0Y0D03", "D10", "X0Y0D02", "X1000Y0D01"};
  const auto ps = Convert([](ExtendedPsConverter&) {}, padThenTrack);
  ASSERT_FALSE(ps->Aborted());
  EXPECT_EQ(ps->Passes, 1);
  GsResult gs = Render(600);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  // The window holds the pad: its centre lies the pad's radius into it.
  EXPECT_TRUE(gs.Page.DarkAt(8.0 + 2.54 / 2, 8.0 + 2.54 / 2)) << "the track over the hole";

  ASSERT_FALSE(PsTest::Convert(padThenTrack)->Aborted());
  gs = Render(600);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  EXPECT_FALSE(gs.Page.DarkAt(8.0, 8.0)) << "a word-address file: the hole over the track";
}

TEST_F(PsExtended, APanelPieceCarriesItsCompositeProcedures) {
  const CompositeShape shape =
      Composite(11, {{true, RectangleOutline(-2.0, -2.0, 2.0, 2.0)}, {false, CircleOutline(0.0, 0.0, 1.0)}});
  ASSERT_FALSE(Convert(
                   [&](ExtendedPsConverter& ps) {
                     ps.FlashComposite(ps.X(10.0), ps.Y(10.0), Scaled(shape, kMmToDrawingUnits));
                   },
                   kDarkLine, true)
                   ->Aborted());
  const std::vector<std::string> piece = OutputLines("BOARD.N1");
  ASSERT_FALSE(piece.empty());
  EXPECT_NE(std::find(piece.begin(), piece.end(), "/D11 {"), piece.end());
  EXPECT_NE(std::find(piece.begin(), piece.end(), "  837 837 D11"), piece.end());
}

TEST_F(PsExtended, OutlinesAreLinesOfIntegersAndLongArcsGoInHalves) {
  struct Row {
    const char* label;
    Outline area;  // drawing units
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {"a full circle: two halves",
       CircleOutline(1000, 1000, 500),
       {"  1500 1000 um", "  1000 1000 500 1000 ubl", "  1000 1000 1500 1000 ubl", "  uf"}},
      {"a clockwise quarter",
       Outline{1000, 0, {{0, -1000, true, 0, 0, true}, {1000, 0}}},
       {"  1000 0 um", "  0 0 0 -1000 ubr", "  1000 0 ul", "  uf"}},
      {"three quarters counter-clockwise",
       Outline{1000, 0, {{0, -1000, true, 0, 0, false}, {1000, 0}}},
       {"  1000 0 um", "  0 0 -707 707 ubl", "  0 0 0 -1000 ubl", "  1000 0 ul", "  uf"}},
      {"an arc within half a unit of its chord",
       Outline{0, 0, {{10, 0, true, 5, -2000, true}, {0, 0}}},
       {"  0 0 um", "  10 0 ul", "  0 0 ul", "  uf"}},
  };
  for (const Row& row : rows) {
    ASSERT_FALSE(
        Convert([&](ExtendedPsConverter& ps) { ps.FillRegion(row.area); }, {"D10", "X0Y0D03"})->Aborted());
    const std::vector<std::string> drawing = DrawingLines();
    ASSERT_GE(drawing.size(), row.lines.size()) << row.label;
    EXPECT_EQ(std::vector<std::string>(drawing.end() - static_cast<long>(row.lines.size()), drawing.end()),
              row.lines)
        << row.label;
  }
}

}  // namespace
}  // namespace kovran::test

// The picture writer's extended Gerber primitives (regions, composite flashes, clear
// polarity) against the PostScript page's: both writers draw the same primitives after
// the own objects of a small extended board, in its one pass, and the PNG equals
// Ghostscript's page within two pixels on every edge.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "picture_fixture.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/picture_compare.h"
#include "writers/ps_converter.h"
#include "writers/ps_page.h"

namespace kovran::test {
namespace {

/// Millimetres on the board in the output units of a converter at PsScale 1.
struct Board {
  const TOutputScale& scale;
  double X(double mm) const { return mm * kMmToDrawingUnits + scale.OffsetX; }
  double Y(double mm) const { return mm * kMmToDrawingUnits + scale.OffsetY; }
  double Size(double mm) const { return mm * kMmToDrawingUnits; }
};

Outline Polygon(const Board& board, std::vector<std::pair<double, double>> corners) {
  Outline outline;
  outline.StartX = board.X(corners.front().first);
  outline.StartY = board.Y(corners.front().second);
  for (std::size_t i = 1; i <= corners.size(); ++i) {
    const auto& [x, y] = corners[i % corners.size()];
    outline.Segments.push_back({board.X(x), board.Y(y)});
  }
  return outline;
}

/// Around the origin: a circle of radius R, clockwise.
Outline Circle(const Board& board, double r) {
  Outline outline;
  outline.StartX = board.Size(r);
  outline.Segments.push_back({board.Size(r), 0.0, true, 0.0, 0.0, true});
  return outline;
}

Outline Box(const Board& board, double halfX, double halfY) {
  Outline outline;
  outline.StartX = -board.Size(halfX);
  outline.StartY = -board.Size(halfY);
  outline.Segments = {{board.Size(halfX), -board.Size(halfY)},
                      {board.Size(halfX), board.Size(halfY)},
                      {-board.Size(halfX), board.Size(halfY)},
                      {-board.Size(halfX), -board.Size(halfY)}};
  return outline;
}

/// After the board's own statements: a clockwise region and a composite flash (a
/// square, a hole through it, a bar inside the hole) beside it, and in clear polarity
/// a line and a region across the board's artwork. (Where a hole's edge crosses other
/// artwork the two renderers' pixel rules differ by more than two pixels at the tip of
/// the wedge between them; the painter's own test shows the artwork through a hole.)
void DrawExtra(PrimitiveWriter& writer, const TOutputScale& scale) {
  const Board board{scale};
  writer.SelectLayer(false);
  writer.FillRegion(Polygon(board, {{64, 2}, {64, 30}, {84, 2}}));
  writer.SelectLayer(true);
  const CompositeShape shape{
      60, "HOLED", {{true, Box(board, 6, 6)}, {false, Circle(board, 4)}, {true, Box(board, 0.8, 3)}}};
  writer.FlashComposite(board.X(76), board.Y(42), shape);
  writer.SetPolarity(true);
  writer.SelectLayer(false);
  writer.DrawLine(board.X(-2), board.Y(12), board.X(62), board.Y(14), board.Size(1.5));
  writer.FillRegion(Polygon(board, {{40, 28}, {52, 28}, {52, 36}, {40, 36}}));
  writer.SetPolarity(false);
}

/// A writer of an extended file that draws DrawExtra at the end of its pass.
template <typename Writer>
class WithExtra : public Writer {
 public:
  template <typename... Args>
  explicit WithExtra(Args&&... args) : Writer(std::forward<Args>(args)...) {
    this->extendedGerber_ = true;
  }
  void EndPass() override {
    ++Passes;
    if (!this->Aborted()) DrawExtra(*this, this->Scale());
    Writer::EndPass();
  }
  int Passes = 0;
};

TEST_F(PictureTest, RegionsCompositesAndClearPolarityAreThePagesOwn) {
  struct Row {
    std::string label;
    std::uint16_t options;
    double inner;
  };
  const std::vector<Row> rows = {
      {"normal", 0, 0}, {"inverse", 1, 0}, {"inverse and mirrored, pad holes in the one pass", 3, 0.8}};
  // The board (mils): a frame of 0.5 mm tracks around 61 × 40.6 mm and three pads of 1.6 mm.
  dir_.Write("BOARD.GRB",
             ExtendedGerberText(0.0254, {{10, 0.5}, {11, 1.6}},
                                {"D10", "X0Y0D02", "X2400Y0D01", "X2400Y1600D01", "X0Y1600D01", "X0Y0D01",
                                 "D11", "X400Y400D03", "X1200Y600D03", "X2000Y1400D03"}));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Settings.PsOptions = row.options;
    Settings.PsInnerDiameter = row.inner;
    WithExtra<TPsConverter> page(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GRB"), PsOutput::Page());
    page.Convert();
    ASSERT_FALSE(page.Aborted());
    WithExtra<TPictureConverter> picture(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GRB"),
                                         PictureFormat::Png);
    picture.Convert();
    ASSERT_FALSE(picture.Aborted());
    EXPECT_EQ(picture.Passes, 1);
    EXPECT_EQ(page.Passes, 1);
    const GsResult gs = GhostscriptPage(static_cast<int>(kPngDpi));
    PictureCompareOptions options;
    options.Offset = PixelOffset{0, 0};
    options.NameA = "Ghostscript";
    options.NameB = "PNG";
    EXPECT_TRUE(EdgesWithin(gs.Page.DarkPicture(), PngPicture(kPngDpi), options));
  }
}

}  // namespace
}  // namespace kovran::test

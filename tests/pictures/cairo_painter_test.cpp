// The painter on a small image whose pixels are output units: colours by layer and
// polarity, square-cut lines, pad holes over the traces, composites and regions.
#include "pictures/cairo_painter.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kovran {
namespace {

enum class Px { Paper, Track, Pad, Other };

/// A 100 × 100 image, white, painted without antialiasing: tracks black, pads blue, the
/// background white.
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    track_ = cairo_pattern_create_rgb(0, 0, 0);
    pad_ = cairo_pattern_create_rgb(0, 0, 1);
    white_ = cairo_pattern_create_rgb(1, 1, 1);
  }
  void TearDown() override {
    cairo_pattern_destroy(track_);
    cairo_pattern_destroy(pad_);
    cairo_pattern_destroy(white_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  CairoPainter Painter(double hole = 0.0) {
    return CairoPainter(cr_, {{track_}, {pad_}, {white_}}, {1.0, hole});
  }

  /// The pixel whose centre is (X + ½, Y + ½).
  Px At(int x, int y) {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x) & 0xFFFFFF;
    if (pixel == 0xFFFFFF) return Px::Paper;
    if (pixel == 0x000000) return Px::Track;
    if (pixel == 0x0000FF) return Px::Pad;
    return Px::Other;
  }

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  cairo_pattern_t* track_ = nullptr;
  cairo_pattern_t* pad_ = nullptr;
  cairo_pattern_t* white_ = nullptr;
};

TEST_F(PainterTest, TracksAndPadsTakeTheColoursOfTheirLayers) {
  {
    CairoPainter painter = Painter();
    painter.BeginPass();
    painter.DrawLine(10, 20, 90, 20, 6);
    painter.DrawArc(50, 60, 20, 0, 3.14159265, 4);
    painter.SelectLayer(true);
    painter.FlashRound(80, 88, 10);
    painter.FlashRectangle(15, 85, 10, 6);
    painter.EndPass();
  }
  EXPECT_EQ(At(50, 20), Px::Track);
  EXPECT_EQ(At(50, 24), Px::Paper);
  EXPECT_EQ(At(50, 80), Px::Track);  // top of the arc, counter-clockwise from 0 to π
  EXPECT_EQ(At(50, 40), Px::Paper);  // the half it does not run through
  EXPECT_EQ(At(80, 88), Px::Pad);
  EXPECT_EQ(At(80, 94), Px::Paper);
  EXPECT_EQ(At(11, 85), Px::Pad);
  EXPECT_EQ(At(15, 89), Px::Paper);
}

TEST_F(PainterTest, ASquareApertureLineCoversTheSquareAtBothEnds) {
  {
    CairoPainter painter = Painter();
    painter.BeginPass();
    painter.SetSquareAperture(true);
    painter.DrawLine(20, 30, 80, 30, 10);
    painter.DrawLine(50, 70, 50, 70, 10);  // no length: the square itself
    painter.SetSquareAperture(false);
    painter.DrawLine(20, 50, 80, 50, 10);
    painter.EndPass();
  }
  EXPECT_EQ(At(16, 26), Px::Track);  // the corner of the square end
  EXPECT_EQ(At(14, 30), Px::Paper);
  EXPECT_EQ(At(83, 34), Px::Track);
  EXPECT_EQ(At(46, 66), Px::Track);
  EXPECT_EQ(At(53, 73), Px::Track);
  EXPECT_EQ(At(15, 46), Px::Paper);  // a round end leaves the corner out
  EXPECT_EQ(At(16, 50), Px::Track);
}

TEST_F(PainterTest, ALineOfNoWidthIsDrawnAtTheZeroWidth) {
  {
    CairoPainter painter = Painter();
    painter.BeginPass();
    painter.DrawLine(10, 50.5, 90, 50.5, 0);
    painter.EndPass();
  }
  EXPECT_EQ(At(50, 50), Px::Track);
}

TEST_F(PainterTest, APadHoleShowsTheBackgroundOverTheTracksBeneath) {
  {
    CairoPainter painter = Painter(10);
    painter.BeginPass();
    painter.DrawLine(0, 50, 100, 50, 6);
    painter.SelectLayer(true);
    painter.FlashRound(50, 50, 30);
    painter.FlashRound(80, 80, 8);  // smaller than the hole: none
    painter.EndPass();
  }
  EXPECT_EQ(At(50, 50), Px::Paper);
  EXPECT_EQ(At(50, 58), Px::Pad);
  EXPECT_EQ(At(10, 50), Px::Track);
  EXPECT_EQ(At(80, 80), Px::Pad);
}

TEST_F(PainterTest, AnUnexposedPartTakesAwayOnlyFromThePartsBeforeIt) {
  Outline box;  // 40 × 40 around the origin
  box.StartX = -20, box.StartY = -20;
  box.Segments = {{20, -20}, {20, 20}, {-20, 20}, {-20, -20}};
  Outline disc;  // radius 12, clockwise
  disc.StartX = 12;
  disc.Segments = {{12, 0, true, 0, 0, true}};
  Outline bar;  // 4 wide across the disc
  bar.StartX = -2, bar.StartY = -16;
  bar.Segments = {{-2, 16}, {2, 16}, {2, -16}, {-2, -16}};
  const CompositeShape shape{10, "M", {{true, box}, {false, disc}, {true, bar}}};
  {
    CairoPainter painter = Painter();
    painter.BeginPass();
    painter.DrawLine(0, 55, 100, 55, 4);
    painter.SelectLayer(true);
    painter.FlashComposite(50, 50, shape);
    painter.EndPass();
  }
  EXPECT_EQ(At(35, 35), Px::Pad);    // the box outside the disc
  EXPECT_EQ(At(42, 50), Px::Paper);  // the disc takes the box away ...
  EXPECT_EQ(At(42, 55), Px::Track);  // ... and shows the film beneath, not the background
  EXPECT_EQ(At(50, 45), Px::Pad);    // the bar after the disc stays
}

TEST_F(PainterTest, ClearPolarityPaintsTheBackground) {
  Outline triangle;  // clockwise
  triangle.StartX = 10, triangle.StartY = 10;
  triangle.Segments = {{10, 90}, {90, 10}, {10, 10}};
  {
    CairoPainter painter = Painter();
    painter.BeginPass();
    painter.FillRegion(triangle);
    painter.SetPolarity(true);
    painter.DrawLine(0, 20, 100, 20, 4);
    painter.SelectLayer(true);
    painter.FlashSquare(30, 50, 10);
    painter.SetPolarity(false);
    painter.FlashRound(70, 70, 10);
    painter.EndPass();
  }
  EXPECT_EQ(At(20, 40), Px::Track);  // the region
  EXPECT_EQ(At(80, 80), Px::Paper);  // beyond its diagonal
  EXPECT_EQ(At(20, 20), Px::Paper);  // cleared by the line
  EXPECT_EQ(At(30, 50), Px::Paper);  // and by the square
  EXPECT_EQ(At(70, 70), Px::Pad);
}

}  // namespace
}  // namespace kovran

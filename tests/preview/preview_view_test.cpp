// The view transform of a preview: fitting, zooming about the middle within its limits,
// panning, resizing, and the mapping between board millimetres and dots both ways.
#include "preview/preview_view.h"

#include <gtest/gtest.h>

namespace kovran::test {
namespace {

// The box lies off the origin and is twice as wide as high. Its middle is (60, 45), so a transform
// that forgot the minimum corner could not pass the checks below.
constexpr BoardBox kBoard{10.0, 20.0, 110.0, 70.0};  // 100 × 50 mm

TEST(PreviewView, FitCentresTheBoardAndKeepsTheMarginOnTheTighterAxis) {
  struct Case {
    int width, height;
    bool widthTight;
  };
  // Dots per millimetre on each axis decide which one is tight: 200 x 200 gives 2 across against 4
  // down, 400 x 100 gives 4 against 2, and 160 x 92 gives 1.6 against 1.84.
  for (const Case& c : {Case{200, 200, true}, Case{400, 100, false}, Case{160, 92, true}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const PreviewView view(kBoard, c.width, c.height);
    const DotPoint low = view.DotOf(kBoard.XMin, kBoard.YMin);
    const DotPoint high = view.DotOf(kBoard.XMax, kBoard.YMax);
    // The board's middle is the picture's, y turned downwards.
    EXPECT_DOUBLE_EQ((low.X + high.X) / 2, c.width / 2.0);
    EXPECT_DOUBLE_EQ((low.Y + high.Y) / 2, c.height / 2.0);
    EXPECT_LT(high.Y, low.Y);
    const double margin = PreviewView::kFitMargin;
    // The tight axis ends exactly on the margin. The other has room to spare, so only a lower
    // bound holds there, loosened by 1e-9 for rounding.
    if (c.widthTight) {
      EXPECT_NEAR(low.X, c.width * margin, 1e-9);
      EXPECT_NEAR(high.X, c.width * (1 - margin), 1e-9);
      EXPECT_GE(high.Y, c.height * margin - 1e-9);
    } else {
      EXPECT_NEAR(high.Y, c.height * margin, 1e-9);
      EXPECT_NEAR(low.Y, c.height * (1 - margin), 1e-9);
      EXPECT_GE(low.X, c.width * margin - 1e-9);
    }
  }
}

TEST(PreviewView, BoardOfUndoesDotOf) {
  PreviewView view(kBoard, 160, 92);
  // Zoomed and panned first, so the round trip runs with a scale and a middle that both differ
  // from the fitted ones.
  view.Zoom(4);
  view.Pan(33, -17);
  for (const DotPoint dot : {DotPoint{0, 0}, DotPoint{160, 92}, DotPoint{12.5, 80.25}}) {
    double x = 0, y = 0;
    view.BoardOf(dot, x, y);
    const DotPoint back = view.DotOf(x, y);
    EXPECT_NEAR(back.X, dot.X, 1e-9);
    EXPECT_NEAR(back.Y, dot.Y, 1e-9);
  }
}

TEST(PreviewView, ZoomKeepsTheMiddleAndStopsAtItsLimits) {
  PreviewView view(kBoard, 160, 92);
  const double fitting = view.DotsPerMm();
  double x = 0, y = 0;
  // (80, 46) is the middle of 160 x 92, the one dot whose board position a zoom must leave alone.
  view.BoardOf({80, 46}, x, y);
  view.Zoom(PreviewView::kZoomStep);
  EXPECT_DOUBLE_EQ(view.DotsPerMm(), 2 * fitting);
  double afterX = 0, afterY = 0;
  view.BoardOf({80, 46}, afterX, afterY);
  EXPECT_DOUBLE_EQ(afterX, x);
  EXPECT_DOUBLE_EQ(afterY, y);
  // A dot off the middle moves away from it by the factor.
  EXPECT_NEAR(view.DotOf(kBoard.XMax, 0).X - 80,
              2 * (PreviewView(kBoard, 160, 92).DotOf(kBoard.XMax, 0).X - 80), 1e-9);

  // Twenty doublings would be a factor of about a million, so the scale can equal the limit only
  // if Zoom clamps it. The forty halvings then start from that limit and must clamp at the other
  // end.
  for (int i = 0; i < 20; ++i) view.Zoom(PreviewView::kZoomStep);
  EXPECT_DOUBLE_EQ(view.DotsPerMm(), fitting * PreviewView::kMostZoomIn);
  for (int i = 0; i < 40; ++i) view.Zoom(1 / PreviewView::kZoomStep);
  EXPECT_DOUBLE_EQ(view.DotsPerMm(), fitting * PreviewView::kMostZoomOut);
  EXPECT_DOUBLE_EQ(view.CenterX(), 60.0);
  EXPECT_DOUBLE_EQ(view.CenterY(), 45.0);
}

TEST(PreviewView, PanMovesTheBoardWithTheDotsAndFitBringsItBack) {
  PreviewView view(kBoard, 160, 92);
  const PreviewView fitted = view;
  const DotPoint before = view.DotOf(50, 40);
  view.Pan(10, -6);  // right and up
  const DotPoint after = view.DotOf(50, 40);
  EXPECT_NEAR(after.X - before.X, 10, 1e-9);
  EXPECT_NEAR(after.Y - before.Y, -6, 1e-9);
  // With the pan still in force, Fit has to undo a moved middle and a changed scale together.
  view.Zoom(8);
  view.Fit();
  EXPECT_EQ(view, fitted);
}

TEST(PreviewView, ResizeKeepsMiddleAndScaleWithinTheNewLimits) {
  PreviewView view(kBoard, 160, 92);
  view.Pan(20, 8);
  view.Zoom(2);
  const double scale = view.DotsPerMm();
  const double cx = view.CenterX(), cy = view.CenterY();
  view.Resize(320, 184);
  EXPECT_EQ(view.Width(), 320);
  EXPECT_EQ(view.Height(), 184);
  EXPECT_DOUBLE_EQ(view.DotsPerMm(), scale);
  EXPECT_DOUBLE_EQ(view.CenterX(), cx);
  EXPECT_DOUBLE_EQ(view.CenterY(), cy);
  // Both sides doubled, so the fitting scale doubles while the actual scale stays: a view at twice
  // the fitting scale is now at exactly the fitting scale.
  EXPECT_DOUBLE_EQ(view.FittingScale(), 2 * PreviewView(kBoard, 160, 92).FittingScale());
  // A much smaller picture cannot keep a scale beyond its most zoomed-in one.
  for (int i = 0; i < 8; ++i) view.Zoom(2);
  // Before margins the fitting scale drops from 3.2 to 0.16 dots per mm, a twentieth, and the
  // limit drops with it. Resize therefore has to clamp the old scale.
  view.Resize(16, 8);
  EXPECT_DOUBLE_EQ(view.DotsPerMm(), view.FittingScale() * PreviewView::kMostZoomIn);
}

TEST(PreviewView, AnEmptyOrDegenerateBoardGetsAUsableScale) {
  // The minimums lie above the maximums, so the width would come out as -2e38 and dividing by it
  // would give a negative scale.
  const BoardBox nothing{1e38, 1e38, -1e38, -1e38};  // an extent pass that found nothing
  const PreviewView empty(nothing, 160, 92);
  EXPECT_DOUBLE_EQ(empty.CenterX(), 0.0);
  EXPECT_DOUBLE_EQ(empty.CenterY(), 0.0);
  EXPECT_GT(empty.DotsPerMm(), 0.0);
  // Zero width and height would mean a division by zero. The expected scale is that of a box 1 mm
  // on each side, where the 92 dots of height are the tighter axis.
  const PreviewView point({5, 5, 5, 5}, 160, 92);  // one flash of no size
  EXPECT_DOUBLE_EQ(point.CenterX(), 5.0);
  EXPECT_DOUBLE_EQ(point.DotsPerMm(), 92 * (1 - 2 * PreviewView::kFitMargin));
  // Sizes below one dot are raised to one on each axis, negative ones included.
  const PreviewView tiny(kBoard, 0, -3);
  EXPECT_EQ(tiny.Width(), 1);
  EXPECT_EQ(tiny.Height(), 1);
}

}  // namespace
}  // namespace kovran::test

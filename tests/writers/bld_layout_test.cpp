// Placement of a BLD drawing: pad grid, editor resolution steps, display zoom.
#include "writers/bld_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kovran {
namespace {

TEST(BldLayout, LeftmostPadLandsOnTheGridAfterTheOffset) {
  struct Row {
    double padMin, min, aligned;
  };
  const std::vector<Row> rows = {
      {0.0, 0.0, -2.54},       // no flash: PadMin equals Min
      {11.27, 10.0, -1.27},    // half a grid in
      {2 * 2.54, 0.0, -2.54},  // whole grids in
      {-3.81, -5.08, -1.27},  {103.0, 100.0, (3.0 / 2.54 - 1.0 - 1.0) * 2.54},
  };
  const double offset = 2.54;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "padMin " << row.padMin << " min " << row.min);
    const double aligned = AlignedPadMin(row.padMin, row.min);
    EXPECT_NEAR(aligned, row.aligned, 1e-12);
    EXPECT_GE(aligned, -2.54 - 1e-12);
    EXPECT_LT(aligned, 0.0);
    const double padAfter = row.padMin + (offset - row.min - aligned);
    const double grids = (padAfter - offset) / 2.54;
    EXPECT_NEAR(grids, std::round(grids), 1e-9);
  }
}

TEST(BldLayout, ResolutionCoarsensUntilTheDrawingFits) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double extent, resolution, editorUnit;
    int steps;
  };
  const std::vector<Row> rows = {
      {400.0, 0.0254, 0.0635, 2},           // 15748 units, then 12598, then 6299
      {12000 * 0.0254, 0.0254, 0.0254, 0},  // exactly 12000 units keeps the resolution
      {304.8, 0.0254, 0.0254, 0},           // the same typed as millimetres
      {304.81, 0.0254, 0.03175, 1},
      {2381.0, 0.0254, 0.1984375, 5},  // through 0.079375 and 0.15875
      {0.0, 0.0254, 0.0254, 0},
      {-50.0, 0.0254, 0.0254, 0},  // nothing drawn
      {100.0, 1.0, 1.0, 0},
      {400.0, 0.0, 0.0635, 2},  // a resolution that never fits: the default
      {400.0, -0.5, 0.0635, 2},
      {400.0, nan, 0.0635, 2},
      {nan, 0.0254, 0.0254, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "extent " << row.extent << " resolution " << row.resolution);
    const BldResolution r = ChooseEditorResolution(row.extent, row.resolution);
    EXPECT_NEAR(r.EditorUnit, row.editorUnit, 1e-12);
    EXPECT_EQ(r.Steps, row.steps);
  }
  // Far beyond any board: the unit ends where the extent fits, or at infinity.
  EXPECT_LE(1e30 / ChooseEditorResolution(1e30, 0.0254).EditorUnit, 12000.0);
  EXPECT_GT(ChooseEditorResolution(inf, 0.0254).Steps, 0);
}

TEST(BldLayout, DisplayZoomFitsTheEditorScreen) {
  struct Row {
    double width, height, editorUnit;
    int previous, zoom;
  };
  const std::vector<Row> rows = {
      {100.0, 50.0, 0.0254, 100, 14},     // 0.95·600·0.0254/100 = 0.1448 is the smaller
      {10.0, 40.0, 0.0254, 100, 26},      // 0.95·430·0.0254/40 = 0.2593
      {0.2, 0.2, 0.0254, 100, 5188},      // 0.95·430·0.0254/0.2 = 51.88
      {0.11, 0.11, 0.0254, 100, 8000},    // at most 8000
      {5000.0, 5000.0, 0.0254, 100, 10},  // at least 10
      {0.1, 50.0, 0.0254, 321, 321},      // too small to measure: the previous zoom
      {50.0, 0.05, 0.0254, 321, 321},    {-1e38, -1e38, 0.0254, 77, 77},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
    EXPECT_EQ(DisplayZoom(row.width, row.height, row.editorUnit, static_cast<std::int16_t>(row.previous)),
              row.zoom);
  }
}

}  // namespace
}  // namespace kovran

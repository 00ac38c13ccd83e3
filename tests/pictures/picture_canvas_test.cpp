// The resolution of a page's PNG: 600 dpi, or the largest whole resolution within the
// image limits for a page too large for it.
#include "pictures/picture_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kovran {
namespace {

TEST(PngResolution, IsFixedUnlessThePageWouldPassTheImageLimits) {
  struct Row {
    double widthMm, heightMm;
    bool full;  // at kPngDpi
  };
  const Row rows[] = {
      {297, 210, true},  {420, 297, true},   {305, 560, true},
      {305, 900, false}, {305, 5000, false}, {20, 3000, false},
  };
  const auto fits = [](const Row& row, double dpi) {
    const double w = std::round(row.widthMm / 25.4 * dpi);
    const double h = std::round(row.heightMm / 25.4 * dpi);
    return w <= kMaxPngSide && h <= kMaxPngSide && w * h <= kMaxPngPixels;
  };
  for (const Row& row : rows) {
    const double dpi = PngDpi(row.widthMm, row.heightMm);
    EXPECT_EQ(dpi == kPngDpi, row.full) << row.widthMm << " x " << row.heightMm;
    EXPECT_TRUE(fits(row, dpi)) << row.widthMm << " x " << row.heightMm << " at " << dpi;
    if (!row.full) {
      EXPECT_FALSE(fits(row, dpi + 1)) << row.widthMm << " x " << row.heightMm << " at " << dpi;
    }
  }
}

}  // namespace
}  // namespace kovran

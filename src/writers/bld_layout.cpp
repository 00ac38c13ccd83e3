// Pad grid, resolution steps and display zoom of the BLD writer.
#include "writers/bld_layout.h"

#include <algorithm>
#include <cmath>

#include "gerber/geometry.h"

namespace kovran {

namespace {

constexpr double kDefaultResolution = 0.0254;
constexpr double kExtentNoise = 1e-9;
constexpr double kScreenWidthDots = 600.0;
constexpr double kScreenHeightDots = 430.0;
constexpr double kScreenFill = 0.95;
constexpr std::int16_t kMinZoom = 10;
constexpr std::int16_t kMaxZoom = 8000;

}  // namespace

double AlignedPadMin(double padMin, double min) {
  const double grids = (padMin - min) / kBldPadGrid;
  return (grids - std::trunc(grids) - 1.0) * kBldPadGrid;
}

BldResolution ChooseEditorResolution(double extent, double resolution) {
  BldResolution result{resolution, 0};
  if (!(resolution > 0.0) || !std::isfinite(resolution)) result.EditorUnit = kDefaultResolution;
  // Ends: the unit grows geometrically, and once it overflows to infinity the quotient
  // is 0 or NaN.
  while (extent / result.EditorUnit > kBldMaxExtentUnits * (1.0 + kExtentNoise)) {
    result.EditorUnit *= result.Steps % 2 == 0 ? 1.25 : 2.0;
    ++result.Steps;
  }
  return result;
}

std::int16_t DisplayZoom(double width, double height, double editorUnit, std::int16_t previous) {
  if (!(width > 0.1 && height > 0.1)) return previous;
  const double z = std::min(kScreenFill * kScreenWidthDots * editorUnit / width,
                            kScreenFill * kScreenHeightDots * editorUnit / height);
  std::int16_t zoom = RealToInt(100.0 * z);
  ClampInt(zoom, kMinZoom, kMaxZoom);
  return zoom;
}

}  // namespace kovran

#include "gerber/extent_tally.h"

#include <cmath>

#include "gerber/geometry.h"

namespace kovran {

namespace {

// Points sampled on each arc, both ends included.
constexpr int kArcSteps = 10;

}  // namespace

void ExtentTally::Draw(const TPassState& state, const TMotion& motion, double curX, double curY) {
  if (!state.DrawMode) return;
  if (motion.ArcCount == 0) {
    Extend(curX, curY);
    Extend(state.PrevX, state.PrevY);
    return;
  }
  for (int n = 0; n < motion.ArcCount; ++n) {
    const TArc& arc = motion.Arcs[n];
    if (WindowHolds(arc)) continue;
    for (int k = 0; k <= kArcSteps; ++k) {
      const double a = arc.StartAngle + k * (arc.EndAngle - arc.StartAngle) * 0.1;
      double dx = 0.0, dy = 0.0;
      EllipseOffset(arc.RX, arc.RY, a, dx, dy);
      Extend(arc.CX + dx, arc.CY + dy);
    }
  }
}

void ExtentTally::Flash(double x, double y) {
  Extend(x, y);
  if (x < PadMinX) {
    PadMinX = x;
    FlashSeen = true;
  }
  if (y < PadMinY) {
    PadMinY = y;
    FlashSeen = true;
  }
}

void ExtentTally::Merge(const ExtentTally& later) {
  if (later.XMin < XMin) XMin = later.XMin;
  if (later.XMax > XMax) XMax = later.XMax;
  if (later.YMin < YMin) YMin = later.YMin;
  if (later.YMax > YMax) YMax = later.YMax;
  if (later.PadMinX < PadMinX) PadMinX = later.PadMinX;
  if (later.PadMinY < PadMinY) PadMinY = later.PadMinY;
  AnyExtent = AnyExtent || later.AnyExtent;
  FlashSeen = FlashSeen || later.FlashSeen;
}

// Every sample lies within the arc's radii of its centre (|cos| and |sin| are at most
// 1, and rounding keeps the order), so when the window already holds that box no
// sample can widen it, and the eleven sines and cosines are spared.
bool ExtentTally::WindowHolds(const TArc& arc) const {
  const double rx = std::fabs(arc.RX);
  const double ry = std::fabs(arc.RY);
  return arc.CX - rx >= XMin && arc.CX + rx <= XMax && arc.CY - ry >= YMin && arc.CY + ry <= YMax;
}

// The four tests are independent: one point may set a minimum and a maximum.
void ExtentTally::Extend(double x, double y) {
  AnyExtent = true;
  if (x < XMin) XMin = x;
  if (x > XMax) XMax = x;
  if (y < YMin) YMin = y;
  if (y > YMax) YMax = y;
}

}  // namespace kovran

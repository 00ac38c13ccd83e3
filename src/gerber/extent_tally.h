// ExtentTally: the output window and the pad corner that an extent pass collects from the
// draws and flashes of a reading, or of one part of it.
#pragma once

#include "gerber/interpretation.h"

namespace kovran {

/// In the units of the reading (Gerber units). Aperture sizes are not added: the window
/// encloses the centre lines of draws and the centres of flashes. Each bound moves only
/// for a value strictly beyond it, so tallies of consecutive parts of a file, merged in
/// file order, give exactly the tally of the whole.
struct ExtentTally {
  double XMin = 1e38;
  double XMax = -1e38;
  double YMin = 1e38;
  double YMax = -1e38;
  double PadMinX = 1e37;
  double PadMinY = 1e37;
  bool AnyExtent = false;  // a draw or a flash was counted
  bool FlashSeen = false;  // a flash moved the pad corner

  /// The draw rule: with the draw mode on, the segment's ends (also of a D01 without
  /// coordinates) or points sampled on each arc.
  void Draw(const TPassState& state, const TMotion& motion, double curX, double curY);
  /// The flash rule: the point, into the window and the pad corner.
  void Flash(double x, double y);
  /// Adds the tally of the part of the file that follows this one's.
  void Merge(const ExtentTally& later);

 private:
  bool WindowHolds(const TArc& arc) const;
  void Extend(double x, double y);
};

}  // namespace kovran

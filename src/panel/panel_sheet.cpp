#include "panel/panel_sheet.h"

#include <algorithm>
#include <cmath>

#include "settings/settings.h"

namespace kovran {

namespace {

// A board far larger than any film must not overflow the cell arithmetic; a window of
// this many cells is off every screen anyway.
constexpr double kMaxCells = 30000.0;

int WholeCells(double cells) {
  if (!(cells > 0.0)) return 0;  // also NaN
  return static_cast<int>(std::trunc(std::min(cells + 0.999, kMaxCells)));
}

}  // namespace

double SheetHeight = 305.0;

void TakeSheetHeight() { SheetHeight = Settings.FilmWidth; }

int TSheetCells::MmToCols(double mm) const { return WholeCells(mm * Width / SheetWidth); }

int TSheetCells::MmToRows(double mm) const { return WholeCells(mm * Height / SheetHeight); }

double TSheetCells::ColsToMm(int n) const { return n / static_cast<double>(Width) * SheetWidth; }

double TSheetCells::RowsToMm(int n) const { return n / static_cast<double>(Height) * SheetHeight; }

}  // namespace kovran

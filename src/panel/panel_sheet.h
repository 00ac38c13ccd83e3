// The film sheet of a panel and its mapping onto the cells of the desktop.
#pragma once

namespace kovran {

/// mm: the sheet's width, the length of film one panel may use.
inline constexpr double SheetWidth = 420.0;

/// mm: the sheet's height, the film width. Taken from the FilmWidth setting at the start
/// of every panel operation (TakeSheetHeight), so a changed setting applies from the
/// next operation on.
extern double SheetHeight;
void TakeSheetHeight();

/// The desktop as the sheet: its Width columns stand for SheetWidth, its Height rows
/// for SheetHeight. X runs to the right from the left edge, Y upwards from the bottom.
struct TSheetCells {
  int Width = 80;
  int Height = 23;

  /// mm to whole cells, rounded up unless within 0.001 of a whole cell.
  int MmToCols(double mm) const;
  int MmToRows(double mm) const;
  double ColsToMm(int n) const;
  double RowsToMm(int n) const;
};

}  // namespace kovran

/*
 * Converts board sizes in mm to whole sheet cells and finds or recomputes the rectangle a board
 * covers. Rows count down from the sheet's top while PosY counts up from its bottom, so each
 * conversion between them subtracts from the sheet's height. A piece's Width and Height are
 * overwritten with its cell size, so the original size is passed in separately.
 */
#include "panel/board_placement.h"

#include <algorithm>
#include <cmath>

namespace kovran {

namespace {

/// Width and Height of a piece as the mm of its cells; turned, the board's own width
/// runs down the sheet.
void TakeCellSizes(TPanelPiece& piece, const TBoardCells& cells, const TSheetCells& sheet) {
  if (piece.Rotated) {
    piece.Width = sheet.RowsToMm(cells.Rows);
    piece.Height = sheet.ColsToMm(cells.Cols);
  } else {
    piece.Width = sheet.ColsToMm(cells.Cols);
    piece.Height = sheet.RowsToMm(cells.Rows);
  }
}

}  // namespace

TBoardCells BoardCells(const TSheetCells& sheet, double margin, double width, double height, bool turned) {
  // The margin counts on both sides: 100 mm with a margin of 5 takes 110. The minimum applies
  // after turning, so it is never swapped.
  const double across = 2.0 * margin + (turned ? height : width);
  const double down = 2.0 * margin + (turned ? width : height);
  return {std::max(sheet.MmToCols(across), kMinBoardCols), std::max(sheet.MmToRows(down), kMinBoardRows)};
}

TBoardPlacement PlaceOnSheet(const TPanelPiece& listed, const TSheetCells& sheet,
                             std::span<const TCellRect> placed) {
  TBoardPlacement result;
  TPanelPiece& p = result.Piece;
  p = listed;
  const double w = listed.Width;
  const double h = listed.Height;
  TBoardCells cells = BoardCells(sheet, p.Margin, w, h, false);
  p.Rotated = false;
  TakeCellSizes(p, cells, sheet);
  // A board that does not fit across the film but would fit turned goes on turned.
  if (SheetHeight < p.Height && SheetHeight > p.Width) {
    p.Rotated = true;
    cells = BoardCells(sheet, p.Margin, w, h, true);
    TakeCellSizes(p, cells, sheet);
  }
  result.TooTall = cells.Rows > sheet.Height;

  TCellRect r{0, 0, cells.Cols, cells.Rows};
  bool collides = true;
  // On 80 columns a board of 20 is tried up to column 70. A board with more rows than the sheet
  // never enters the inner loop and keeps the initial corner (0, 0).
  for (int i = 0; i <= sheet.Width - cells.Cols / 2 && collides; ++i) {
    for (int j = sheet.Height - cells.Rows; j >= 0 && collides; --j) {
      r = {i, j, i + cells.Cols, j + cells.Rows};
      collides = std::any_of(placed.begin(), placed.end(), [&](const TCellRect& o) { return r.Overlaps(o); });
    }
  }
  result.Bounds = r;
  TakePosition(p, r, sheet);
  return result;
}

TCellRect TurnOnSheet(TPanelPiece& piece, double origWidth, double origHeight, const TCellRect& bounds,
                      const TSheetCells& sheet) {
  // PosX and PosY are left alone; TakePosition brings them in line with the returned bounds.
  piece.Rotated = !piece.Rotated;
  const TBoardCells cells = BoardCells(sheet, piece.Margin, origWidth, origHeight, piece.Rotated);
  TakeCellSizes(piece, cells, sheet);
  // With BY 10 and 14 rows the top stops at 0, so the bottom moves down to 14.
  const int top = std::max(0, bounds.BY - cells.Rows);
  return {bounds.AX, top, bounds.AX + cells.Cols, top + cells.Rows};
}

TCellRect MapOntoSheet(TPanelPiece& piece, double origWidth, double origHeight, const TSheetCells& sheet) {
  const TBoardCells cells = BoardCells(sheet, piece.Margin, origWidth, origHeight, piece.Rotated);
  TakeCellSizes(piece, cells, sheet);
  // The corner goes to the nearest cell: it lay on a cell of the old sheet.
  const int left = static_cast<int>(std::lround(piece.PosX / sheet.ColsToMm(1)));
  // On 50 rows, a PosY worth 10 rows puts the bottom at 40.
  const int bottom = sheet.Height - static_cast<int>(std::lround(piece.PosY / sheet.RowsToMm(1)));
  const int top = std::max(0, bottom - cells.Rows);
  return {left, top, left + cells.Cols, top + cells.Rows};
}

void TakePosition(TPanelPiece& piece, const TCellRect& bounds, const TSheetCells& sheet) {
  piece.PosX = sheet.ColsToMm(bounds.AX);
  // BY is exclusive, so a board on the lowest row gets PosY 0.
  piece.PosY = sheet.RowsToMm(sheet.Height - bounds.BY);
}

}  // namespace kovran

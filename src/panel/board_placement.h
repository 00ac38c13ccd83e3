// Where a board goes on the sheet: its cells, the search for a free place, turning.
#pragma once

#include <span>

#include "panel/panel_piece.h"
#include "panel/panel_sheet.h"

namespace kovran {

/// Cells of the desktop: top-left corner (AX, AY), bottom-right (BX, BY) exclusive.
struct TCellRect {
  int AX = 0;
  int AY = 0;
  int BX = 0;
  int BY = 0;
  int Width() const { return BX - AX; }
  int Height() const { return BY - AY; }
  bool Overlaps(const TCellRect& other) const {
    return AX < other.BX && other.AX < BX && AY < other.BY && other.AY < BY;
  }
  bool operator==(const TCellRect&) const = default;
};

/// The smallest board window: room for the name and the size texts.
inline constexpr int kMinBoardCols = 11;
inline constexpr int kMinBoardRows = 4;

/// The cells a board takes on the sheet with both margins, at least 11 × 4: across
/// its own width and height, or, turned, its height running across.
struct TBoardCells {
  int Cols = 0;
  int Rows = 0;
};
TBoardCells BoardCells(const TSheetCells& sheet, double margin, double width, double height, bool turned);

struct TBoardPlacement {
  TPanelPiece Piece;  // Width and Height its cells in mm, PosX and PosY its corner
  TCellRect Bounds;
  bool TooTall = false;  // taller than the sheet even turned: "Nutzen zu groß "
};

/// Places a piece as it stands in PanelPieces among the boards at `placed`: turned when
/// it fits across the film only so; the first free place searched column by column
/// from the left, in each column from the bottom up, the board sticking out to the
/// right by at most half its width. Without a free place the board lies where the
/// search ended (at (0, 0) when it is taller than the sheet), over others.
TBoardPlacement PlaceOnSheet(const TPanelPiece& listed, const TSheetCells& sheet,
                             std::span<const TCellRect> placed);

/// Turns a placed board by 90 degrees about its lower-left corner: Piece's Rotated,
/// Width and Height change; the new bounds keep the left column and the bottom row
/// (the top not above row 0). OrigWidth and OrigHeight: the piece's size in the list.
TCellRect TurnOnSheet(TPanelPiece& piece, double origWidth, double origHeight, const TCellRect& bounds,
                      const TSheetCells& sheet);

/// The bounds that show a placed board on a sheet of other cells (the desktop changed
/// its size): cells from its own size, the lower-left corner at its place in mm. Width
/// and Height become the new cells in mm.
TCellRect MapOntoSheet(TPanelPiece& piece, double origWidth, double origHeight, const TSheetCells& sheet);

/// The board's lower-left corner on the sheet in mm, from its window's bounds.
void TakePosition(TPanelPiece& piece, const TCellRect& bounds, const TSheetCells& sheet);

}  // namespace kovran

// TBoardWindow: one placed board as a window on the desktop sheet, and TBoardView, the
// board's name and size inside it.
#pragma once

#include "panel/board_placement.h"
#include "panel/panel_piece.h"
#include "platform/tui/window.h"

namespace kovran {

class TBoardLayout;

/// The cell rectangle of a board as the platform's rectangle, and back.
tui::Rect ToRect(const TCellRect& cells);
TCellRect ToCells(const tui::Rect& rect);

class TBoardView : public tui::View {
 public:
  /// Over the window's interior, following its right and bottom edges.
  TBoardView(const tui::Rect& bounds, const TPanelPiece* piece);
  /// Row 0 the piece file's name and extension, row 1 "W * H" of its cells in mm.
  void Draw(tui::Canvas& canvas) override;

 private:
  const TPanelPiece* piece_;
};

/// The window's place and size on the desktop stand for the board's on the film.
/// Moved by its frame (mouse) or with the cursor keys (Ctrl-F5), turned by zoom (F5),
/// taken off by close (Alt-F3); never resized. A board may stick out to the right.
class TBoardWindow : public tui::Window {
 public:
  /// Untitled, no shadow; `piece` copied into Piece as placed on `sheet`, the desktop's
  /// size. `layout` may be null.
  TBoardWindow(const tui::Rect& bounds, const TPanelPiece& piece, TBoardLayout* layout,
               const TSheetCells& sheet);
  /// Leaves PanelRef (unless the layout itself is being freed) and the desktop.
  ~TBoardWindow() override;

  /// The platform's handling (moving, turning, closing, the next window); then, the
  /// window still there, Piece takes the window's lower-left corner in mm.
  void HandleEvent(tui::Event& event) override;
  /// Turns the board by 90 degrees about its lower-left corner.
  void Zoom() override;
  /// On a desktop of another size (the terminal was resized) the board keeps its
  /// place and size in mm: its cells are computed afresh.
  void ChangeBounds(const tui::Rect& bounds) override;

  TPanelPiece Piece;
  double OrigWidth = 0.0;   // mm: the piece's Width in PanelPieces
  double OrigHeight = 0.0;  // mm
  TBoardLayout* PanelRef;   // null once the layout is being freed

 private:
  TSheetCells Sheet() const;
  void TakePositionFromBounds();

  tui::Point sheetSize_;  // the desktop size the cells were computed for
};

}  // namespace kovran

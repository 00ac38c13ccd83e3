/*
 * Shows a placed board as a window and keeps its position in mm in step with its cells on the
 * desktop. User actions change the cells, from which Piece is then updated; a change of the
 * desktop's size runs the other way, from Piece to new cells. The layout's Boards reads Piece, so
 * a path that moves the window must end in TakePositionFromBounds.
 */
#include "panel/windows/board_window.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/number_text.h"
#include "panel/panel_sheet.h"
#include "panel/windows/board_layout.h"
#include "platform/os/dos_files.h"
#include "platform/tui/commands.h"

namespace kovran {

namespace {

/// A size in whole mm, as short as it reads.
std::string WholeMm(double mm) {
  // The text is cut at its first non-blank; the min turns "none found" into the text's length,
  // which gives an empty string where substr would otherwise throw.
  const std::string text = FixedText(std::fabs(mm), 6, 0);
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace

tui::Rect ToRect(const TCellRect& cells) { return tui::Rect(cells.AX, cells.AY, cells.BX, cells.BY); }

TCellRect ToCells(const tui::Rect& rect) { return {rect.a.x, rect.a.y, rect.b.x, rect.b.y}; }

TBoardView::TBoardView(const tui::Rect& bounds, const TPanelPiece* piece) : tui::View(bounds), piece_(piece) {
  SetGrow(tui::gfGrowHiX | tui::gfGrowHiY);
}

void TBoardView::Draw(tui::Canvas& canvas) {
  const tui::Attr color = Color(tui::Role::FramePassive);
  canvas.Fill(Extent(), U' ', color);
  const SplitName name = FSplit(piece_->FileName);
  const int width = Size().x;
  canvas.Text(0, 0, " " + name.Name + name.Ext, color, width);
  canvas.Text(0, 1, " " + WholeMm(piece_->Width) + " * " + WholeMm(piece_->Height) + " mm", color, width);
}

TBoardWindow::TBoardWindow(const tui::Rect& bounds, const TPanelPiece& piece, TBoardLayout* layout,
                           const TSheetCells& sheet)
    : tui::Window(bounds, std::string()),
      Piece(piece),
      PanelRef(layout),
      sheetSize_{sheet.Width, sheet.Height} {
  SetFlags(tui::wfMove | tui::wfClose | tui::wfZoom);
  // Not limited at the right: a board may reach beyond the visible sheet.
  SetDragLimits(tui::dmLimitLoX | tui::dmLimitLoY | tui::dmLimitHiY);
  SetShadow(false);
  TakeSheetHeight();
  // The view keeps a pointer to the window's own Piece, not to the constructor's argument, so Draw
  // shows the sizes as they stand after a turn.
  Insert(std::make_unique<TBoardView>(Extent().Grown(-1, -1), &Piece));
}

TBoardWindow::~TBoardWindow() {
  if (PanelRef != nullptr) PanelRef->Forget(*this);
  PanelRef = nullptr;
  // The platform's destructor takes the window off the desktop.
}

TSheetCells TBoardWindow::Sheet() const {
  // Before the window is inserted there is no owner to ask, so the size given at construction
  // serves.
  const tui::Point size = Owner() != nullptr ? Owner()->Size() : sheetSize_;
  return {size.x, size.y};
}

void TBoardWindow::TakePositionFromBounds() {
  // Without a desktop the cells have no sheet to be measured against; Piece keeps its position.
  if (Owner() == nullptr) return;
  TakePosition(Piece, ToCells(Bounds()), Sheet());
}

void TBoardWindow::HandleEvent(tui::Event& event) {
  // A close command that names another window in info is not taken here but goes on to the base
  // class.
  if (event.what == tui::evCommand && event.command == tui::cmClose &&
      (event.info == nullptr || event.info == this) && !Modal()) {
    // Closing destroys the window: nothing of it may be touched afterwards.
    ClearEvent(event);
    Close();
    return;
  }
  tui::Window::HandleEvent(event);
  TakePositionFromBounds();
}

void TBoardWindow::Zoom() {
  if (Owner() == nullptr) return;
  const TCellRect turned = TurnOnSheet(Piece, OrigWidth, OrigHeight, ToCells(Bounds()), Sheet());
  ChangeBounds(ToRect(turned));
  TakePositionFromBounds();
  Invalidate();
}

void TBoardWindow::ChangeBounds(const tui::Rect& bounds) {
  if (Owner() == nullptr) {
    tui::Window::ChangeBounds(bounds);
    return;
  }
  const tui::Point size = Owner()->Size();
  if (size == sheetSize_) {
    tui::Window::ChangeBounds(bounds);
    return;
  }
  // Stored first, so that the next call on this desktop counts as a plain move. The bounds passed
  // in are ignored here, being cells of the old scale: 105 mm of the 420 mm sheet are 20 of 80
  // columns, but 40 of 160.
  sheetSize_ = size;
  tui::Window::ChangeBounds(ToRect(MapOntoSheet(Piece, OrigWidth, OrigHeight, Sheet())));
}

}  // namespace kovran

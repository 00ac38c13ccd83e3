/*
 * Takes a piece from the list to a window on the desktop. PlacePiece runs the dialog and passes
 * its choice to PlaceBoard, which collects the cells already occupied, has a place computed and
 * registers the new window with both the layout and the desktop. The desktop owns the window; the
 * layout only points to it.
 */
#include "panel/windows/place_piece.h"

#include <memory>
#include <new>
#include <vector>

#include "panel/board_placement.h"
#include "panel/panel_model.h"
#include "panel/panel_sheet.h"
#include "panel/windows/board_layout.h"
#include "panel/windows/board_window.h"
#include "panel/windows/piece_list_dialog.h"
#include "platform/tui/application.h"
#include "platform/tui/commands.h"
#include "platform/tui/desktop.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

constexpr std::string_view kNoMemory = "Zu wenig Speicher , Nutzen ungültig ";
constexpr std::string_view kTooLarge = "Nutzen zu groß ";
// A board window with its view and the layout's entry needs far less; below this the
// memory is nearly gone and the warning can still be shown.
constexpr std::size_t kBoardReserve = 12000;

bool RoomForBoard() {
  // The nothrow form reports failure as null, and deleting null does nothing. The block is
  // released at once, so this is a test and not a reservation.
  void* probe = ::operator new(kBoardReserve + 1, std::nothrow);
  ::operator delete(probe);
  return probe != nullptr;
}

}  // namespace

void PlacePiece(tui::Application& app) {
  if (PanelPieces == nullptr || PanelPieces->Count() == 0) return;
  TPieceListDialog dialog;
  if (app.ExecView(dialog) == tui::cmCancel) return;
  PlaceBoard(app, dialog.ChosenPiece);
}

void PlaceBoard(tui::Application& app, const TPanelPiece& listed) {
  if (!RoomForBoard()) {
    UI().MessageBox(kNoMemory, MessageKind::Warning, mbOK);
    return;
  }
  // The conversion between mm and rows divides by SheetHeight, so it is refreshed before the
  // placement is computed.
  TakeSheetHeight();
  tui::Desktop& desktop = app.GetDesktop();
  const TSheetCells sheet{desktop.Size().x, desktop.Size().y};
  TBoardLayout& layout = BoardLayout();
  std::vector<TCellRect> placed;
  // Read from the windows as they stand now, before the new one is appended, so it cannot block
  // its own place.
  for (const TBoardWindow* window : layout.Windows()) placed.push_back(ToCells(window->Bounds()));
  const TBoardPlacement place = PlaceOnSheet(listed, sheet, placed);
  if (place.TooTall) UI().MessageBox(kTooLarge, MessageKind::Warning, mbOK);

  auto window = std::make_unique<TBoardWindow>(ToRect(place.Bounds), place.Piece, &layout, sheet);
  window->SetShadow(false);
  // Taken from the listed piece, not from place.Piece, whose sizes are the board's cells on the
  // sheet.
  window->OrigWidth = listed.Width;
  window->OrigHeight = listed.Height;
  // The move below empties the pointer but leaves the window where it is, so this reference still
  // serves for Focus.
  TBoardWindow& board = *window;
  layout.Append(board);
  desktop.Insert(std::move(window));
  board.Focus();
  app.Invalidate();
}

}  // namespace kovran
